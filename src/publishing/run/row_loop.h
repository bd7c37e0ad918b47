// Walks an account's pending rows in a browser that is logged in: publishes each, paces the posts and keeps the limits.
#pragma once

#include "publishing/run/cookie_backup.h"
#include "publishing/run/row_plan.h"
#include "publishing/run/row_preparer.h"
#include "publishing/run/row_settlement.h"
#include "publishing/run/workbook_watch.h"

namespace vantelo::publishing {

class RowLoop {
public:
    // The first videos are being hashed from here on.
    RowLoop(const RunContext& run, RunLedger& ledger, RowPlan plan)
        : run_(run),
          ledger_(ledger),
          plan_(std::move(plan)),
          preparer_(run, ledger, plan_.pending),
          cookie_backup_(run),
          workbook_(run) {}

    void run();

private:
    RowOutcome publish(CurrentRow& row);
    void book_success(const CurrentRow& row, const WorksSnapshot& work);
    void disown_newest_work();
    // Each is false when the loop ends.
    bool visit(const TaskRow& task);
    bool pace_after_post(bool posted_now);
    bool stopped_at_daily_limit();
    bool rebuild_browser();
    // Takes up what another program changed in the workbook: the rows from `next` on become those it holds now.
    void follow_workbook(size_t next);

    const RunContext& run_;
    RunLedger& ledger_;
    RowPlan plan_;
    RowPreparer preparer_;
    CookieBackup cookie_backup_;
    WorkbookWatch workbook_;
    // The rows taken up in this run, as they stood: a row that another program moved is not taken up twice.
    QSet<QString> visited_;
};

}  // namespace vantelo::publishing
