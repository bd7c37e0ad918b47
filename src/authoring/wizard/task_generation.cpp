#include "authoring/wizard/task_generation.h"

#include "authoring/wizard/row_defaults.h"
#include "base/path.h"
#include "base/text.h"

namespace vantelo::authoring {

NewTask plan_new_task(const TaskDraft& draft) {
    NewTask task;
    task.task_name = draft.task_name;
    task.content = task_content(draft.collect_settings(), draft.accounts);
    task.scanned_files = draft.files();
    if (draft.local_images()) task.account_materials = draft.image_account_materials;
    return task;
}

QString write_new_task(const TaskService& tasks, const NewTask& task, const QString& db_path,
                       const SaveProgress& progress) {
    progress(5, "正在整理任务数据…");
    const QString path = tasks.generate(task);
    try {
        progress(78, "任务表格已生成，正在建立任务池索引…");
        const TaskRows rows = TaskService::read_task(path);
        PublishRecordStore records(db_path);
        // The path may have been that of a deleted task.
        records.delete_task_data(path);
        records.replace_task_rows(path, rows);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    progress(100, "任务保存完成");
    return path;
}

QString complete_new_task_generation(const WizardContext& context, const NewTask& task, const QString& path) {
    const QString name = file_name(path);
    const TaskSettings& settings = task.content.settings;
    const QStringList& accounts = task.content.accounts;
    JsonStore& store = context.store;
    store.with_one_save([&] {
        store.register_task_batch(task.task_name, {name}, settings.account_publish_mode, settings.switch_count,
                                  settings, accounts);
        store.reset_task_progress(name, task.scanned_files->size());
        for (const QString& account : accounts) store.reset_task_daily_published(name, account);
    });
    context.jobs.forget_task(path);

    QString report = fmt("已保存到：\n{}\n\n{}\n\n表格内包含 {} 个抖音账号。", context.task_service.task_dir(), name,
                         accounts.size());
    if (settings.source_type == SourceType::Cloud)
        report += "\n云端视频不会立即全部下载，将在执行到对应任务行时按需缓存。";
    return report;
}

}  // namespace vantelo::authoring
