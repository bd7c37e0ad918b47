#include "publishing/run/run_ledger.h"

#include <sqlite3.h>

#include "platform/files.h"
#include "publishing/run/media_digests.h"

namespace vantelo::publishing {
namespace {

const QString UNKNOWN_MEDIA = "未知素材";
// Stands when the worker, the window or Chromium ended between the click and its outcome.
const FailureReport CLICK_UNDER_WAY{CLICK_RECORD_STAGE, CLICK_RECORD_REASON_SENT, UNCONFIRMED_POST_ADVICE};
// Stands when they ended before the click reached the page.
const FailureReport CLICK_ABOUT_TO_BE_SENT{CLICK_RECORD_STAGE, CLICK_RECORD_REASON_BEFORE, UNCONFIRMED_POST_ADVICE};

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
            .created_at = format_timestamp(run_.clock.now()),
            .site_day = run_.site_day ? run_.site_day->toString(Qt::ISODate) : QString()};
}

void RunLedger::record_publish_result(const CurrentRow& row, const QString& status, const FailureReport& report) {
    PublishRecord record = record_of(row, status, report);
    if (!row_record_ || row_record_->row_id != row.id()) row_record_ = RowRecord{row.id(), 0, {}};
    record.id = row_record_->record_id;
    // Once the record of a click was written, the click was made, whether or not its sending was noted.
    record.click = row_record_->click.isEmpty() ? QString() : CLICK_SENT;
    if (status == RECORD_STATUS_UNCONFIRMED && record.click == CLICK_SENT) {
        unconfirmed_posts_.insert(row.id());
    } else {
        unconfirmed_posts_.erase(row.id());
    }
    // Its first record, which a full disk kept back, is still to be written: this one takes its place.
    const auto waiting = std::ranges::find_if(
        unwritten_, [&](const PublishRecord& queued) { return queued.id == 0 && queued.row_index == row.id(); });
    if (record.id == 0 && waiting != unwritten_.end()) {
        record.created_at = waiting->created_at;
        *waiting = record;
    } else {
        unwritten_.push_back(record);
    }
    write_records();
}

void RunLedger::record_click(const CurrentRow& row) {
    PublishRecord record = record_of(row, RECORD_STATUS_UNCONFIRMED, CLICK_ABOUT_TO_BE_SENT);
    record.click = CLICK_BEFORE;
    row_record_ = RowRecord{row.id(), run_.records.add(record), CLICK_BEFORE};
}

void RunLedger::note_click_sent(const CurrentRow& row) {
    if (!row_record_ || row_record_->row_id != row.id() || row_record_->click.isEmpty()) return;
    row_record_->click = CLICK_SENT;
    PublishRecord record = record_of(row, RECORD_STATUS_UNCONFIRMED, CLICK_UNDER_WAY);
    record.id = row_record_->record_id;
    record.click = CLICK_SENT;
    // Right after the click there is no time to wait for a disk; the outcome settles the record all the same.
    try {
        run_.records.settle(record);
    } catch (const std::exception& error) {
        run_.log("第 {} 条已点击发布，但未能记下点击已送达：{}", row.number(), storage_problem(error));
    }
}

void RunLedger::adopt_record(const CurrentRow& row, const PublishRecord& earlier) {
    row_record_ = RowRecord{row.id(), earlier.id, first_non_empty({earlier.click, CLICK_SENT})};
}

void RunLedger::write(const PublishRecord& record) {
    if (record.id == 0 || !run_.records.settle(record)) {
        PublishRecord added = record;
        added.id = 0;
        const qint64 id = run_.records.add(added);
        if (row_record_ && row_record_->row_id == record.row_index && row_record_->record_id == record.id)
            row_record_->record_id = id;
    }
}

bool RunLedger::write_records() {
    while (!unwritten_.empty()) {
        const PublishRecord& record = unwritten_.front();
        try {
            write(record);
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
    result_.published_today = run_.published_before + posts_of_run();
    result_.daily_limit = run_.job.daily_limit;
}

}  // namespace vantelo::publishing
