// What the operator chose for the rows of a task, and the value that it gives each row.
#pragma once

#include <QMap>
#include <bitset>
#include <set>

#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo {

using TaskValues = QMap<TaskColumn, QString>;

// The cells of one row, by column; a column that holds no entry is left as the sheet has it. Cheaper than a map for
// the many thousand rows of a task.
class TaskCells {
public:
    bool has(TaskColumn column) const { return held_[index(column)]; }
    // Empty when the column holds no entry.
    const QString& operator[](TaskColumn column) const { return texts_[index(column)]; }
    void set(TaskColumn column, const QString& text) {
        texts_[index(column)] = text;
        held_.set(index(column));
    }
    void remove(TaskColumn column) {
        texts_[index(column)].clear();
        held_.reset(index(column));
    }
    // Each entry of `values` replaces this one's.
    void insert(const TaskValues& values);

private:
    static size_t index(TaskColumn column) { return static_cast<size_t>(column); }

    std::array<QString, TASK_COLUMN_COUNT> texts_;
    std::bitset<TASK_COLUMN_COUNT> held_;
};

struct TaskContent {
    // Names, in the operator's order.
    QStringList accounts;
    // What every row gets. The two covers name a file, or a folder whose images the rows take in turn.
    TaskValues defaults;
    // Read for the media type, the publish mode with its schedule, and the chosen locations.
    TaskSettings settings;
    QStringList music_names;
    CaptionPool copywriting_items;
    QString copywriting_strategy = CAPTION_STRATEGY_CYCLE;
    // The columns in which an edit keeps what the rows hold.
    std::set<TaskColumn> preserve_headers;
};

// A row's texts by column, null where the row holds no entry; they belong to whoever filled it in.
using TaskTexts = std::array<const QString*, TASK_COLUMN_COUNT>;

// The rules that new rows and edited rows share. `content` must outlive it.
class RowValues {
public:
    // Throws ValueError when a cover path holds no image.
    explicit RowValues(const TaskContent& content);

    // The defaults with this row's covers and caption; the preserved columns are left out.
    TaskValues for_row(int row_id, const std::optional<CopywritingItem>& item) const;
    // The same without a copy of each text, for the many rows of a new task: they point into these rules and into
    // `item`.
    TaskTexts texts_for_row(int row_id, const std::optional<CopywritingItem>& item) const;
    // The one location that a row keeps of several; nothing when its anchor is of another type.
    std::optional<QString> location(const QString& mount_type, const QString& mount_value, const QString& caption,
                                    int position) const;
    // Nothing without music names.
    std::optional<QString> music(int row_id) const;

private:
    const TaskContent& content_;
    // The defaults without the preserved columns.
    TaskCells defaults_;
    CoverAssignments covers_;
    QStringList music_names_;
};

}  // namespace vantelo
