#include "store/workbook/configuration_update.h"

#include "base/text.h"
#include "store/rules/timing.h"
#include "store/workbook/materials.h"
#include "store/workbook/task_sheet.h"

namespace vantelo {
namespace {

class ConfigurationUpdate {
public:
    ConfigurationUpdate(xlsx::Sheet& sheet, const TaskContent& content, const std::set<int>& completed)
        : sheet_(sheet), content_(content), completed_(completed), headers_(sheet) {}

    void update_task_accounts() {
        const TaskHeaders headers(sheet_, TaskHeaders::Match::Trimmed);
        int turn = 0;
        for (const int row : editable_rows(headers)) {
            sheet_.set_text(row, headers[TaskColumn::Account], content_.accounts[turn++ % content_.accounts.size()]);
        }
    }

    void update_task_defaults() {
        const RowValues rules(content_);
        const std::vector<int> rows = editable_rows(headers_);
        std::vector<CaptionTarget> targets;
        for (const int row : rows) targets.push_back({text(row, TaskColumn::Account), text(row, TaskColumn::Media)});
        const auto captions =
            assign_copywriting_items(content_.copywriting_items, targets, content_.copywriting_strategy);
        for (int position = 0; position < std::ssize(rows); ++position) {
            update_row(rows[position], position, rules, captions[position]);
        }
        apply_dropdowns(sheet_);
    }

    void update_task_publish_schedule(const QDateTime& now) {
        if (!headers_.has(TaskColumn::Account) || !headers_.has(TaskColumn::Media) ||
            !headers_.has(TaskColumn::PublishTime)) {
            throw ValueError("任务表格缺少抖音昵称、素材路径或发布时间字段。");
        }
        for (const QList<int>& rows : rows_by_account()) {
            const QStringList times = publish_times(rows.size(), now);
            for (int position = 0; position < rows.size(); ++position) {
                if (!is_completed(rows[position])) set(rows[position], TaskColumn::PublishTime, times[position]);
            }
        }
    }

private:
    bool is_completed(int row) const { return completed_.contains(row - FIRST_DATA_ROW); }

    bool is_controlled(TaskColumn column) const {
        return column != TaskColumn::Account && column != TaskColumn::Media && column != TaskColumn::ProductName &&
               !content_.preserve_headers.contains(column);
    }

    // A column that the sheet lacks reads as empty and takes nothing.
    QString text(int row, TaskColumn column) const { return sheet_.text(row, headers_[column]); }
    void set(int row, TaskColumn column, const std::optional<QString>& value) {
        if (value && headers_.has(column)) sheet_.set_text(row, headers_[column], *value);
    }

    std::vector<int> editable_rows(const TaskHeaders& headers) const {
        std::vector<int> rows = rows_with_media(sheet_, headers[TaskColumn::Media]);
        std::erase_if(rows, [this](int row) { return is_completed(row); });
        return rows;
    }

    void update_row(int row, int position, const RowValues& rules, const std::optional<CopywritingItem>& caption) {
        using enum TaskColumn;
        const int id = row - FIRST_DATA_ROW;
        const TaskValues values = rules.for_row(id, caption);
        for (int index = 0; index < TASK_COLUMN_COUNT; ++index) {
            if (const auto column = static_cast<TaskColumn>(index); is_controlled(column))
                set(row, column, values[column]);
        }
        set(row, MountValue, rules.location(text(row, MountType), text(row, MountValue), text(row, Caption), position));
        set(row, Music, rules.music(id));
    }

    // A completed row that still holds its media keeps its place in its account's schedule.
    QMap<QString, QList<int>> rows_by_account() const {
        QMap<QString, QList<int>> groups;
        for (const int row : rows_with_media(sheet_, headers_[TaskColumn::Media])) {
            groups[trim(text(row, TaskColumn::Account))] << row;
        }
        groups.remove({});
        return groups;
    }

    QStringList publish_times(int count, const QDateTime& now) const {
        const TaskSettings& settings = content_.settings;
        const QString mode = first_non_empty({trim(settings.publish_mode), PUBLISH_MODE_NOW});
        if (mode != PUBLISH_MODE_TIMED) return QVector<QString>(count, mode).toList();
        return build_timed_publish_schedule(settings.timed_hour_counts, count, now, settings.timed_start_date);
    }

    xlsx::Sheet& sheet_;
    const TaskContent& content_;
    const std::set<int>& completed_;
    TaskHeaders headers_;
};

}  // namespace

void update_task_configuration(const WorkbookEditLock& lock, const TaskContent& content, AccountColumn account_column,
                               const std::set<int>& completed, const Clock& clock) {
    require_accounts(content.accounts);
    xlsx::Workbook workbook = open_task_workbook(lock.workbook_path());
    TaskHeaders(workbook.sheet(), TaskHeaders::Match::Trimmed).require_account_and_media();
    append_missing_task_headers(workbook.sheet());

    ConfigurationUpdate update(workbook.sheet(), content, completed);
    if (account_column == AccountColumn::DealAgain) update.update_task_accounts();
    update.update_task_defaults();
    update.update_task_publish_schedule(clock.now());
    replace_task_workbook(workbook, lock);
}

}  // namespace vantelo
