#include "authoring/wizard/cloud_choice.h"

#include "base/text.h"

namespace vantelo::authoring {

using publishing::CloudSelection;
using publishing::CloudTask;

int total_use_count(const CloudSelections& selection) {
    int total = 0;
    for (const CloudSelection& task : selection) total += task.use_count;
    return total;
}

void CloudChoice::load(std::vector<CloudTask> tasks) {
    const CloudSelections saved = saved_selection();
    const CloudSelections wanted = rows_.empty() ? saved : selected_cloud_tasks();
    const size_t listed = tasks.size();
    for (const CloudSelection& task : saved) {
        if (std::ranges::find(tasks, task.task_id, &CloudTask::task_id) != tasks.end()) continue;
        tasks.push_back({task.task_id, task.task_name, task.use_count, task.use_count, {}});
    }

    rows_.clear();
    for (CloudTask& task : tasks) {
        task.complete_num = std::max(task.complete_num, 0);
        const auto earlier = std::ranges::find(wanted, task.task_id, &CloudSelection::task_id);
        const bool ticked = earlier != wanted.end();
        Row row{task,
                ticked,
                draft_.edit && ticked ? earlier->use_count : task.complete_num,
                task.complete_num > 0 && draft_.materials_editable(),
                {}};
        row.status = rows_.size() < listed ? status_of(row) : "云端列表已移除；原快照保留";
        rows_.push_back(row);
    }

    if (!draft_.edit) draft_.settings.cloud_items.clear();
    frozen_selection_ = selected_cloud_tasks();
}

void CloudChoice::set_row(size_t row, bool ticked, int use_count) {
    rows_[row].ticked = ticked;
    rows_[row].use_count = use_count;
    if (draft_.materials_editable()) draft_.settings.cloud_items.clear();
}

CloudSelections CloudChoice::selected_cloud_tasks() const {
    CloudSelections selection;
    for (const Row& row : rows_) {
        if (row.ticked && row.use_count > 0) selection.push_back({row.task.task_id, row.task.task_name, row.use_count});
    }
    return selection;
}

bool CloudChoice::is_frozen() const {
    return !draft_.settings.cloud_items.empty() && frozen_selection_ == selected_cloud_tasks();
}

void CloudChoice::freeze(const CloudSelections& selection, std::vector<CloudItem> videos) {
    int position = 0;
    for (CloudItem& video : videos) video.row_index = position++;
    draft_.settings.cloud_items = std::move(videos);
    frozen_selection_ = selection;
}

CloudSelections CloudChoice::saved_selection() const {
    CloudSelections selection;
    if (!draft_.edit) return selection;
    const auto entry = [&selection](const QString& id, const QString& name) -> CloudSelection& {
        const auto known = std::ranges::find(selection, id, &CloudSelection::task_id);
        if (known != selection.end()) return *known;
        return selection.emplace_back(CloudSelection{id, first_non_empty({name, "云端任务" + id}), 0});
    };
    for (const CloudItem& item : draft_.edit->saved().cloud_items) ++entry(item.task_id, item.task_name).use_count;
    for (const QString& id : draft_.edit->saved().cloud_task_ids) entry(id, {});
    return selection;
}

QString CloudChoice::status_of(const Row& row) const {
    if (!draft_.edit) return row.enabled ? "可选择" : "尚无已完成视频";
    if (!row.ticked) return row.enabled ? "可改选" : "未选";
    return draft_.materials_editable() ? "本任务已选；可重新调整" : "本任务已选；已有发布记录";
}

}  // namespace vantelo::authoring
