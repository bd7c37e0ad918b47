// Writes down what became of each row: its publish record, its state in the window and its place in the run's result.
#pragma once

#include <deque>

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// Nothing here throws: a record that cannot be written never stops the run. It is kept, and written before the next
// record and at the end of the run, so that a full or locked disk that clears in time loses no record.
class RunLedger {
public:
    explicit RunLedger(const RunContext& run);

    RunResult& result() { return result_; }

    void set_state(const CurrentRow& row, RowState state) const;
    void record_publish_result(const CurrentRow& row, const QString& status, const FailureReport& report = {});
    // Tries the records that are still unwritten once a second for at most `limit`, also after a stop.
    void write_unwritten_records(Seconds limit);

    // Makes `report` the run's last failure, and the row abnormal.
    void mark_abnormal(const CurrentRow& row, const FailureReport& report);
    // The same with a record. Unless that says "失败", the row also joins the skipped ones.
    void write_off(const CurrentRow& row, const QString& status, const FailureReport& report);
    void count_failure(const CurrentRow& row);
    // Takes back the write-off of a row whose post has turned up after all.
    void reinstate(const CurrentRow& row);

    void note_daily_limit();

private:
    bool write_records();

    const RunContext& run_;
    RunResult result_;
    std::deque<PublishRecord> unwritten_;
    bool front_failed_ = false;
    std::optional<RowFailure> failure_before_last_;
};

}  // namespace vantelo::publishing
