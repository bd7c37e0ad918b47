#include "publishing/run/workbook_watch.h"

#include <QFileInfo>

#include "platform/files.h"
#include "store/workbook/task_service.h"

namespace vantelo::publishing {

std::optional<WorkbookWatch::Stamp> WorkbookWatch::stamp() const {
    const auto times = platform::file_times(run_.job.task_path);
    if (!times) return std::nullopt;
    return Stamp{times->modified, QFileInfo(run_.job.task_path).size()};
}

std::optional<TaskRows> WorkbookWatch::changed_rows() {
    const auto now = stamp();
    if (!now || now == seen_) return std::nullopt;
    try {
        TaskRows rows = TaskService::read_task(run_.job.task_path);
        seen_ = now;
        for (TaskRow& row : rows) {
            const auto known = std::ranges::find(run_.job.task_rows, row.index, &TaskRow::index);
            if (known == run_.job.task_rows.end() || known->media() != row.media()) continue;
            const QString caption = row.text(TaskColumn::Caption);
            row = *known;
            row.set(TaskColumn::Caption, caption);
        }
        return rows;
    } catch (const Error& error) {
        run_.log("任务表格暂时无法重新读取：{}；本条按此前读到的内容继续", error.message());
        return std::nullopt;
    }
}

QStringList describe_changes(const TaskRows& before, const TaskRows& after) {
    QStringList changes;
    const auto find = [](const TaskRows& rows, int id) -> const TaskRow* {
        const auto found = std::ranges::find(rows, id, &TaskRow::index);
        return found == rows.end() ? nullptr : &*found;
    };
    for (const TaskRow& row : after) {
        const TaskRow* old = find(before, row.index);
        if (!old) {
            changes.append(fmt("新增第 {} 条（{}）", row.index + 1, file_name(row.media())));
        } else if (old->media() != row.media()) {
            changes.append(fmt("第 {} 条的素材已改为 {}", row.index + 1, file_name(row.media())));
        } else if (old->text(TaskColumn::Caption) != row.text(TaskColumn::Caption)) {
            changes.append(fmt("第 {} 条的文案已更改", row.index + 1));
        }
    }
    for (const TaskRow& row : before) {
        if (!find(after, row.index)) changes.append(fmt("第 {} 条已不在待发布内容中", row.index + 1));
    }
    return changes;
}

}  // namespace vantelo::publishing
