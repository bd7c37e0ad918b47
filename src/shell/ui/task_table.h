// The table of the task page: one workbook a row, with its tick box and its buttons.
#pragma once

#include <QHash>
#include <QTableWidget>
#include <array>
#include <map>

#include "shell/tasks/task_list.h"

namespace vantelo::shell {

class TaskTable : public QTableWidget {
    Q_OBJECT

public:
    enum class Action { ShowPool, Edit, Start, Pause, Resume, Stop };

    TaskTable();

    void show_entries(const std::vector<TaskListEntry>& entries);
    const QStringList& shown_paths() const { return paths_; }
    void apply_task_table_layout(int content_width);

signals:
    void task_check_changed(const QString& path, bool ticked);
    void action_requested(const QString& path, TaskTable::Action action);

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build_row(int row);
    void fill_row(int row, const TaskListEntry& entry);
    struct Plan {
        std::array<int, 9> widths{};
        bool fits = false;
        bool names_whole = false;
        bool one_row = false;
    };
    Plan plan_columns(int font_size) const;
    void fit_columns();
    int compact_buttons_width(int font_size) const;
    // A `font_size` of 0 is the style's.
    void set_type(int font_size, bool compact);
    int button_font_size() const;

    QStringList paths_;
    // Widths in pixels, by font, kind of measure and text.
    mutable QHash<QString, int> measured_;
    // By type in pixels.
    mutable std::map<int, int> compact_widths_;
    bool compact_ = false;
    int font_size_ = 0;
    int buttons_font_size_ = 0;
    bool wide_ = false;
    bool fitting_ = false;
    int regular_font_size_ = 0;
    bool named_ = false;
};

}  // namespace vantelo::shell
