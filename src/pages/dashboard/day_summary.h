// The figures of the dashboard, worked out without opening a workbook.
#pragma once

#include <vector>

#include "shell/dispatch/publishing_desk.h"
#include "store/records/publish_record_store.h"

namespace vantelo::pages {

struct DaySummary {
    // In the order of the dashboard's cards.
    QStringList figures;
    QString concurrency;
    // Some account runs or waits its turn.
    bool publishing = false;
    // One row of the table for each account.
    std::vector<QStringList> accounts;
    // Every task of each account, one a line, where its row names only the first two.
    std::vector<QString> all_tasks;
};

// Saves the configuration at most once, when daily counters begin a new day.
DaySummary summarize_day(JsonStore& store, const PublishRecordStore& records, shell::PublishingDesk& desk,
                         const QStringList& task_files);

}  // namespace vantelo::pages
