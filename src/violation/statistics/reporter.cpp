#include "violation/statistics/reporter.h"

#include "base/random.h"
#include "base/text.h"
#include "violation/statistics/payloads.h"

namespace vantelo::violation {
namespace {

constexpr int SCHEMA_VERSION = 1;
constexpr size_t BATCH_SIZE = 100;

}  // namespace

ViolationStatisticsReporter::ViolationStatisticsReporter(StatisticsSender& sender, const Clock& clock, Account account,
                                                         int scan_limit, const QString& client_version)
    : sender_(sender),
      clock_(clock),
      account_(std::move(account)),
      scan_limit_(scan_limit),
      member_id_(sender.members().member_auth().user_id),
      account_uid_(stable_account_uid(member_id_, account_)),
      run_id_("run_" + random_hex_id()),
      event_id_("evt_" + random_hex_id()) {
    if (member_id_.isEmpty()) throw ValueError("违规巡检缺少当前 www 会员身份");
    queue("/api/v1/client/scan-runs/start", "scan-start",
          {{"event_id", event_id_},
           {"account_uid", account_uid_},
           {"started_at", now_iso()},
           {"configured_limit", scan_limit_},
           {"scanned_count", 0},
           {"loaded_count", 0},
           {"stopped_reason", nullptr},
           {"status", "running"},
           {"client_version", client_version},
           {"schema_version", SCHEMA_VERSION}});
    sender_.flush_background();
}

void ViolationStatisticsReporter::snapshots(const std::vector<Work>& works, int visible_work_count) {
    const QString now = now_iso();
    queue("/api/v1/client/accounts/upsert", "account",
          {{"account", account_snapshot(account_uid_, account_, visible_work_count, now)}});
    std::vector<Json> items;
    for (const Work& work : works) items.push_back(work_snapshot(account_uid_, work, now));
    queue_in_batches("/api/v1/client/works/batch-upsert", "works", items);
}

void ViolationStatisticsReporter::violations(const std::vector<ViolationRecord>& findings) {
    const QString now = now_iso();
    std::vector<Json> items;
    for (const ViolationRecord& finding : findings) items.push_back(finding_item(account_uid_, finding, now));
    queue_in_batches("/api/v1/client/violations/batch-upsert", "violations", items);
}

void ViolationStatisticsReporter::operation_metrics(const Json& period_record) {
    queue("/api/v1/client/operation-metrics/batch-upsert",
          "operation-metrics:" + to_text(member(period_record, "period_type")),
          {{"items", Json::array({period_record})}});
    sender_.flush_background();
}

void ViolationStatisticsReporter::complete(int scanned_count, const RunEnd& end) {
    queue("/api/v1/client/scan-runs/complete", "scan-complete",
          {{"finished_at", now_iso()},
           {"configured_limit", scan_limit_},
           {"scanned_count", scanned_count},
           {"loaded_count", scanned_count},
           {"stopped_reason", text_or_null(end.stopped_reason)},
           {"status", end.status}});
    sender_.flush_background();
}

void ViolationStatisticsReporter::queue(const char* path, const QString& key, const Json& fields) {
    Json body = {{"run_id", run_id_}};
    body.update(fields);
    sender_.outbox().enqueue(path, body, event_id_ + ':' + key, member_id_);
}

void ViolationStatisticsReporter::queue_in_batches(const char* path, const char* key, const std::vector<Json>& items) {
    for (size_t first = 0; first < items.size(); first += BATCH_SIZE) {
        const Json::array_t batch(items.data() + first, items.data() + std::min(first + BATCH_SIZE, items.size()));
        queue(path, fmt("{}:{}", key, first / BATCH_SIZE + 1), {{"items", batch}});
    }
}

QString ViolationStatisticsReporter::now_iso() const {
    return local_iso(clock_.now());
}

}  // namespace vantelo::violation
