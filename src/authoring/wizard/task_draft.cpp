#include "authoring/wizard/task_draft.h"

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/workbook/task_service.h"

namespace vantelo::authoring {

bool EditedTask::materials_editable() const {
    const bool local_videos = saved().source_type == SourceType::Local && saved().media_type == MediaType::Video;
    return local_videos || progress.completed.empty();
}

EditedTask EditedTask::load(const JsonStore& store, const QString& path) {
    const QString name = file_name(path);
    EditedTask task{path, store.task_batch(name).value_or(TaskBatch{}), store.task_progress_snapshot(name), {}};
    for (const TaskRow& row : TaskService::read_task(path)) {
        if (!row.media().isEmpty()) task.files << row.media();
    }
    return task;
}

TaskDraft::TaskDraft(std::optional<EditedTask> edited) : edit(std::move(edited)) {
    if (!edit) return;
    task_name = first_non_empty({trim(edit->batch.batch_name), file_stem(edit->path)});
    settings = edit->saved();
    if (local_videos()) local_files = edit->files;
}

QStringList TaskDraft::files() const {
    if (local_videos()) return local_files;
    if (local_images()) return image_posts();
    QStringList cache_paths;
    for (const CloudItem& item : settings.cloud_items) cache_paths << item.cache_path;
    return edit && cache_paths.isEmpty() ? edit->files : cache_paths;
}

QStringList TaskDraft::image_posts() const {
    const bool saved_posts_stand = edit && edit->saved().media_type == MediaType::Image &&
                                   (!materials_editable() || (random_images() && !random_image_reallocated));
    if (saved_posts_stand) return edit->files;
    QStringList posts;
    for (const QString& account : accounts) posts += image_account_materials.value(account);
    return posts;
}

RandomAllocationSignature TaskDraft::current_random_image_allocation_signature() const {
    QStringList folder_keys;
    for (const QString& account : accounts) {
        folder_keys << platform::path_key(trim(settings.image_account_folders.value(account)));
    }
    return {task_name, settings.random_image_count, accounts, folder_keys};
}

bool TaskDraft::random_image_allocation_is_current() const {
    return random_images() && random_image_allocation_signature &&
           random_image_allocation_signature == current_random_image_allocation_signature();
}

TaskSettings TaskDraft::collect_settings() const {
    TaskSettings record = settings;
    record.ai_copywriting.count = files().size();
    if (!local_videos()) record.source_folder.clear();
    if (!cloud()) record.cloud_items.clear();
    record.cloud_task_ids.clear();
    for (const CloudItem& item : record.cloud_items) {
        if (!item.task_id.isEmpty()) record.cloud_task_ids << item.task_id;
    }
    record.cloud_task_ids.removeDuplicates();
    return record;
}

}  // namespace vantelo::authoring
