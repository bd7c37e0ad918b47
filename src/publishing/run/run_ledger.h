// Writes down what became of each row: its publish record, its state in the window and its place in the run's result.
#pragma once

#include <deque>

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// For every "待确认" record: the post may be on the account, and nothing here will send it again by itself.
inline const QString UNCONFIRMED_POST_ADVICE =
    "点击发布后没有读到明确结果，作品可能已经发布到账号中；请先在抖音创作者中心的作品管理中核对。该账号不会自动再次发布这份素材；"
    "确认账号中没有该作品时，在发布记录中删除这份素材的待确认记录，再重新启动任务。";

// For a post that the site refused on its own card: nothing of it is on the account.
inline const QString REFUSED_POST_ADVICE =
    "抖音已在作品列表中明确拒绝本条作品，作品没有发布到账号中。请按页面给出的原因修改任务表对应内容，再用失败重发发布本条。";

inline const QString RECORDS_UNWRITABLE_ADVICE =
    "本行保持待发布，作品没有提交。请清理磁盘空间或关闭占用发布记录库的程序，然后重新启动任务。";

inline const QString RECORDS_REPLACED_ADVICE =
    "请在主窗口的提示中确认发布记录库的情况（必要时重新启动软件），核对发布记录后再重新启动任务。";

// What kept a record from being written, as the operator can act on it.
QString storage_problem(const std::exception& error);

// Nothing here but record_click throws: a record that cannot be written never stops the run. It is kept, and written
// before the next record and at the end of the run, so that a full or locked disk that clears in time loses no record.
// A row has one record for each time that a run takes it up: the record of its click becomes its outcome.
class RunLedger {
public:
    explicit RunLedger(const RunContext& run);

    RunResult& result() { return result_; }

    void set_state(const CurrentRow& row, RowState state) const;
    // Settles the row's record when it has one.
    void record_publish_result(const CurrentRow& row, const QString& status, const FailureReport& report = {});
    // The "待确认" record that stands until the outcome of the click is known: written at once, or else this throws
    // the store's error, and the click must not be made.
    void record_click(const CurrentRow& row);
    // Marks that record once the click has gone to the page. Until then, a run that dies leaves a row that the next
    // run may publish.
    void note_click_sent(const CurrentRow& row);
    // The row's outcome settles `earlier`, the record of its click in an earlier run.
    void adopt_record(const CurrentRow& row, const PublishRecord& earlier);
    // Tries the records that are still unwritten once a second for at most `limit`, also after a stop.
    void write_unwritten_records(Seconds limit);

    // Makes `report` the run's last failure, and the row abnormal.
    void mark_abnormal(const CurrentRow& row, const FailureReport& report);
    // The same for a row that stays pending.
    void mark_pending(const CurrentRow& row, const FailureReport& report);
    // The same with a record. Unless that says "失败", the row also joins the skipped ones.
    void write_off(const CurrentRow& row, const QString& status, const FailureReport& report);
    void count_failure(const CurrentRow& row);
    // Takes back the write-off of a row whose post has turned up after all.
    void reinstate(const CurrentRow& row);

    void note_daily_limit();
    // The run's posts of the day: its successes, and the clicks that went to the site with an outcome still unknown.
    int posts_of_run() const { return result_.success + static_cast<int>(unconfirmed_posts_.size()); }

private:
    PublishRecord record_of(const CurrentRow& row, const QString& status, const FailureReport& report) const;
    bool write_records();
    void write(const PublishRecord& record);

    const RunContext& run_;
    RunResult result_;
    std::deque<PublishRecord> unwritten_;
    bool front_failed_ = false;
    std::optional<RowFailure> failure_before_last_;
    // The record of the row that the run is on: written, or waiting in `unwritten_` without an id.
    struct RowRecord {
        int row_id;
        qint64 record_id;
        QString click;
    };
    std::optional<RowRecord> row_record_;
    // The rows whose record stands at "待确认" after a click that was sent.
    std::set<int> unconfirmed_posts_;
};

}  // namespace vantelo::publishing
