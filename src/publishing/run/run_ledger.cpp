#include "publishing/run/run_ledger.h"

#include <sqlite3.h>

#include "platform/files.h"
#include "publishing/run/media_digests.h"

namespace vantelo::publishing {
namespace {

const QString UNKNOWN_MEDIA = "未知素材";
// Stands when the worker, the window or Chromium ended between the click and its outcome.
const FailureReport CLICK_UNDER_WAY{
    CLICK_RECORD_STAGE, "已点击发布，正在等待抖音返回结果；发布过程在读到结果之前中断。", UNCONFIRMED_POST_ADVICE};

}  // namespace

QString storage_problem(const std::exception& error) {
    const auto* database = dynamic_cast<const DatabaseError*>(&error);
    const int code = database ? database->result_code : SQLITE_OK;
    if (code == SQLITE_FULL) return "磁盘空间已满，发布记录无法写入";
    // What SQLite reports when a full disk refuses its shared-memory or journal file.
    if (code == SQLITE_IOERR) return "磁盘读写失败（磁盘可能已满），发布记录无法写入";
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return "发布记录库被其他程序占用超过 20 秒，发布记录无法写入";
    return fmt("发布记录无法写入（{}）", error_message(error));
}

RunLedger::RunLedger(const RunContext& run) : run_(run) {
    result_.account = run.account_name();
    result_.last_confirmed_marker = run.job.turn.last_confirmed_marker;
}

void RunLedger::set_state(const CurrentRow& row, RowState state) const {
    run_.store.set_task_row_runtime_status(row.id(), state);
}

PublishRecord RunLedger::record_of(const CurrentRow& row, const QString& status, const FailureReport& report) const {
    return {.task_name = file_stem(run_.job.task_path),
            .task_path = platform::resolve_path(run_.job.task_path),
            .account_name = run_.account_name(),
            .row_index = row.id(),
            .media_path = first_non_empty({row.media(), UNKNOWN_MEDIA}),
            .media_sha256 = row.digest,
            .publish_type = is_image_post(row.media()) ? PUBLISH_TYPE_IMAGE : PUBLISH_TYPE_VIDEO,
            .status = status,
            .failure_stage = report.stage,
            .failure_reason = report.reason,
            .failure_advice = report.advice,
            // The time of the outcome, also when the record is written later.
            .created_at = format_timestamp(run_.clock.now())};
}

void RunLedger::record_publish_result(const CurrentRow& row, const QString& status, const FailureReport& report) {
    unwritten_.push_back(record_of(row, status, report));
    write_records();
}

void RunLedger::record_click(const CurrentRow& row) {
    click_record_ = {row.id(), run_.records.add(record_of(row, RECORD_STATUS_UNCONFIRMED, CLICK_UNDER_WAY))};
}

void RunLedger::withdraw_click_record(const CurrentRow& row) {
    if (!click_record_ || click_record_->first != row.id()) return;
    try {
        run_.records.delete_records({click_record_->second});
        click_record_.reset();
    } catch (const std::exception&) {
    }
}

bool RunLedger::write_records() {
    while (!unwritten_.empty()) {
        const PublishRecord& record = unwritten_.front();
        try {
            run_.records.add(record);
        } catch (const std::exception& error) {
            if (!std::exchange(front_failed_, true)) {
                run_.log("发布结果已完成，但写入发布记录失败：{}；第 {} 条的{}记录已保留，稍后自动补写",
                         error_message(error), record.row_index + 1, record.status);
            }
            return false;
        }
        if (std::exchange(front_failed_, false))
            run_.log("第 {} 条的{}记录已补写", record.row_index + 1, record.status);
        unwritten_.pop_front();
    }
    return true;
}

void RunLedger::write_unwritten_records(Seconds limit) {
    const Deadline deadline(run_.clock, limit);
    while (!write_records() && !deadline.expired()) run_.clock.sleep(1s);
}

void RunLedger::mark_abnormal(const CurrentRow& row, const FailureReport& report) {
    const RowFailure failure{report, row.number(), first_non_empty({row.media_name(), UNKNOWN_MEDIA})};
    failure_before_last_ = std::exchange(result_.error, failure);
    set_state(row, RowState::Abnormal);
}

void RunLedger::mark_pending(const CurrentRow& row, const FailureReport& report) {
    failure_before_last_ = std::exchange(
        result_.error, RowFailure{report, row.number(), first_non_empty({row.media_name(), UNKNOWN_MEDIA})});
    set_state(row, RowState::Pending);
}

void RunLedger::write_off(const CurrentRow& row, const QString& status, const FailureReport& report) {
    record_publish_result(row, status, report);
    if (status != RECORD_STATUS_FAILED) result_.skipped_row_indices.insert(row.id());
    mark_abnormal(row, report);
}

void RunLedger::count_failure(const CurrentRow& row) {
    ++result_.failed;
    result_.failed_row_indices.insert(row.id());
}

void RunLedger::reinstate(const CurrentRow& row) {
    result_.skipped_row_indices.erase(row.id());
    result_.error = failure_before_last_;
}

void RunLedger::note_daily_limit() {
    result_.daily_limit_reached = true;
    result_.published_today = run_.job.published_today + result_.success;
    result_.daily_limit = run_.job.daily_limit;
}

}  // namespace vantelo::publishing
