#include "authoring/wizard/edit_plan.h"

#include "authoring/wizard/row_defaults.h"
#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::authoring {
namespace {

bool same_path(const QString& left, const QString& right) {
    return left == right || platform::path_key(left) == platform::path_key(right);
}

bool image_material_settings_changed(const TaskDraft& draft) {
    const TaskSettings& saved = draft.edit->saved();
    return saved.content_mode != draft.settings.content_mode ||
           std::ranges::any_of(draft.accounts, [&](const QString& account) {
               return !same_path(saved.image_account_folders.value(account),
                                 draft.settings.image_account_folders.value(account));
           });
}

bool materials_changed(const TaskDraft& draft) {
    if (!draft.materials_editable()) return false;
    if (draft.cloud()) {
        // Only freezing a new list makes them differ.
        return !draft.settings.cloud_items.empty() && draft.settings.cloud_items != draft.edit->saved().cloud_items;
    }
    if (draft.random_images()) return draft.random_image_reallocated;
    if (draft.local_images() && image_material_settings_changed(draft)) return true;
    return !std::ranges::equal(draft.files(), draft.edit->files, same_path);
}

// Without a rebuild the record must go on describing the rows that the workbook holds.
void keep_saved_materials(TaskSettings& record, const TaskSettings& saved) {
    record.source_folder = saved.source_folder;
    record.image_account_folders = saved.image_account_folders;
    record.cloud_items = saved.cloud_items;
    record.cloud_task_ids = saved.cloud_task_ids;
    if (saved.media_type != MediaType::Image) return;
    record.content_mode = saved.content_mode;
    record.random_image_count = saved.random_image_count;
}

// The operator may have refined captions and topics in Excel; only what this edit supplies anew replaces them.
std::set<TaskColumn> preserved_caption_columns(const TaskSettings& now, const TaskSettings& saved) {
    const bool other_mode = now.copywriting_mode != saved.copywriting_mode;
    const bool new_pool =
        !now.copywriting_items.empty() && (other_mode || now.copywriting_strategy != saved.copywriting_strategy ||
                                           now.copywriting_items != saved.copywriting_items);
    const auto updated = [&](const QString& text, const QString& saved_text) {
        if (now.copywriting_mode != COPY_MODE_MANUAL) return new_pool;
        return !text.isEmpty() && (other_mode || text != trim(saved_text));
    };
    std::set<TaskColumn> preserved;
    if (!updated(now.caption, saved.caption)) preserved.insert(TaskColumn::Caption);
    if (!updated(now.topic, saved.topic)) preserved.insert(TaskColumn::Topic);
    return preserved;
}

bool accounts_changed(const TaskDraft& draft) {
    const QStringList& saved = draft.edit->batch.accounts;
    // Image posts are the account's own, so a new order alone moves none.
    if (draft.local_images()) return !std::ranges::is_permutation(draft.accounts, saved);
    return draft.accounts != saved;
}

QStringList member_paths(const EditedTask& task, const QString& task_dir) {
    QStringList paths;
    for (const QString& member : task.batch.members) {
        if (const QString path = join_path(task_dir, file_name(member)); QFileInfo::exists(path)) paths << path;
    }
    paths.removeDuplicates();
    return paths.isEmpty() ? QStringList{task.path} : paths;
}

}  // namespace

TaskEditPlan plan_task_edit(const TaskDraft& draft, const TaskStateStore& progress, const QString& task_dir) {
    const EditedTask& edited = *draft.edit;
    const QStringList paths = member_paths(edited, task_dir);
    TaskSettings record = draft.collect_settings();

    TaskEditPlan plan;
    plan.edit_path = edited.path;
    plan.task_name = draft.task_name;
    plan.old_accounts = edited.batch.accounts;
    if (materials_changed(draft)) {
        if (paths.size() > 1) throw ValueError("该旧任务包含多份账号表格，暂不能直接替换素材；请新建一个发布任务。");
        plan.members = {{paths.first(), {}}};
        plan.rebuild = TaskEditPlan::Rebuild{draft.files(), {}};
        if (draft.local_images()) plan.rebuild->account_materials = draft.image_account_materials;
    } else {
        for (const QString& path : paths) {
            plan.members.push_back({path, progress.task_progress_snapshot(file_name(path)).completed});
        }
        keep_saved_materials(record, edited.saved());
        if (accounts_changed(draft)) plan.account_column = AccountColumn::DealAgain;
    }
    plan.content = task_content(record, draft.accounts);
    plan.content.preserve_headers = preserved_caption_columns(record, edited.saved());
    return plan;
}

QString TaskEditPlan::report() const {
    if (rebuild && content.settings.source_type == SourceType::Cloud) {
        return "任务发布规则及云端素材已保存。\n任务表格已经按本次重新勾选的云端剪辑任务完成重建。";
    }
    if (rebuild && content.settings.media_type == MediaType::Video) {
        return "任务发布规则及视频素材已保存。\n"
               "旧视频文件夹对应的任务行已全部清空，任务表格和任务池已按新文件夹完整重建，任务池进度已重置。\n"
               "独立的发布记录历史保持不变。";
    }
    const bool captions_kept =
        content.preserve_headers.contains(TaskColumn::Caption) && content.preserve_headers.contains(TaskColumn::Topic);
    const bool rows_moved = rebuild || account_column == AccountColumn::DealAgain;
    return fmt("{}{}{}",
               rebuild ? "任务发布规则及随机图文素材已保存。\n任务表格已经按本次重新分配的图片文件夹完成重建。"
                       : "任务发布规则已保存。\n",
               captions_kept ? "未发布行的其他发布参数已更新；Excel 中现有文案和话题保持不变；"
                             : "未发布行的发布参数及本次新填写的文案/话题已更新；",
               rows_moved ? "已发布进度保持不变。" : "已发布进度和素材分配保持不变。");
}

}  // namespace vantelo::authoring
