// How far each task workbook has come: its published rows, today's counts and its last error. A workbook is named
// by its file name with the extension, never by its path.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "base/clock.h"
#include "store/config/config_document.h"

namespace vantelo {

struct TaskProgress {
    // Stable row ids.
    std::set<int> completed;
    int total = 0;

    int published() const { return static_cast<int>(completed.size()); }
    bool operator==(const TaskProgress&) const = default;
};

struct TaskError {
    QString stage;
    QString reason;
    QString advice;
    // 0 when the failure belongs to no row.
    int row = 0;
    QString media;
    // Set by the store.
    double updated_at = 0;
};

// A stored total or count that is no number makes its reader throw ValueError.
class TaskStateStore : ConfigSection {
public:
    TaskStateStore(ConfigDocument& document, const Clock& clock) : ConfigSection(document), clock_(clock) {}

    // Only the ids below `total`.
    TaskProgress task_progress(const QString& file_name, int total = 0) const;
    // All that is stored, for callers that have not read the workbook.
    TaskProgress task_progress_snapshot(const QString& file_name) const;
    void set_task_progress(const QString& file_name, const std::set<int>& completed, int total);
    void reset_task_progress(const QString& file_name, int total);
    // With the floor and the daily counters; the error and the batch record stay.
    void delete_task_progress(const QString& file_name);

    // Publish records with an id at or below it belong to an earlier revision of the workbook.
    qint64 task_record_floor(const QString& file_name) const;
    // Keep: what was published today still counts against the daily limit.
    enum class DailyCounts { Remove, Keep };
    void reset_task_for_workbook_revision(const QString& file_name, int total, qint64 record_floor,
                                          DailyCounts daily_counts = DailyCounts::Remove);

    // Of the whole workbook when no account is named. Only a counter that never existed takes the seed; every later
    // day starts at 0.
    int task_daily_published(const QString& file_name, int seed_if_missing = 0, const QString& account_name = {});
    // The same with the seed 0 for each account, in their order, with one reading of the date and at most one save.
    std::vector<int> accounts_daily_published(const QString& file_name, const QStringList& account_names);
    // Returns the new count.
    int add_task_daily_published(const QString& file_name, int increment = 1, const QString& account_name = {});
    void reset_task_daily_published(const QString& file_name, const QString& account_name = {});

    std::optional<TaskError> task_error(const QString& file_name) const;
    void set_task_error(const QString& file_name, const TaskError& error);
    void clear_task_error(const QString& file_name);

private:
    QString today() const;
    int daily_published(const QString& key, int seed_if_missing, const QString& today);
    std::optional<int> count_of_today(const QString& key, const QString& today) const;
    void save_count_of_today(const QString& key, int count, const QString& today);
    void remove_daily_counters(const QString& file_name);

    const Clock& clock_;
};

}  // namespace vantelo
