#include "authoring/wizard/task_edit.h"

#include <QCoreApplication>
#include <list>

#include "base/error.h"
#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::authoring {
namespace {

// Holds the edit lock from the backup to the commit or rollback, so that no row clean-up falls in between.
class BackedUpWorkbook {
public:
    explicit BackedUpWorkbook(const QString& path)
        : lock(path),
          backup_(join_path(parent_path(path), fmt(".{}.edit-backup.{}.{}.xlsx", file_stem(path),
                                                   QCoreApplication::applicationPid(), random_hex_id()))) {
        try {
            platform::copy_file(path, backup_);
        } catch (...) {
            discard_backup();
            throw;
        }
    }

    void discard_backup() const { QFile::remove(backup_); }
    void restore() const {
        // A workbook that Excel holds can be neither edited nor put back, and needs neither.
        if (is_unchanged()) return discard_backup();
        platform::replace_file(backup_, lock.workbook_path());
    }

    const WorkbookEditLock lock;

private:
    bool is_unchanged() const {
        QFile workbook(lock.workbook_path());
        return workbook.open(QIODevice::ReadOnly) && workbook.readAll() == platform::read_file(backup_);
    }

    QString backup_;
};

// Returns the note to add to the error; empty when all are back.
QString roll_back(const std::list<BackedUpWorkbook>& workbooks) {
    QStringList failures;
    for (const BackedUpWorkbook& workbook : workbooks) {
        try {
            workbook.restore();
        } catch (const std::exception& error) {
            failures << fmt("{}: {}", file_name(workbook.lock.workbook_path()), error_message(error));
        }
    }
    return failures.isEmpty() ? QString() : "\n回滚提示：" + failures.join("；");
}

void store_snapshots(const TaskEditPlan& plan, const std::vector<TaskRows>& rows, const QString& db_path) {
    PublishRecordStore records(db_path);
    for (size_t position = 0; position < rows.size(); ++position) {
        if (plan.rebuild) {
            records.replace_task_rows(plan.members[position].path, rows[position]);
        } else {
            records.upsert_task_rows(plan.members[position].path, rows[position]);
        }
    }
}

// The rows are renumbered, so older records must no longer count for them.
void restart_progress(const WizardContext& context, const QString& path, int total) {
    context.store.reset_task_for_workbook_revision(file_name(path), total, context.records.max_record_id_for_task(path),
                                                   TaskStateStore::DailyCounts::Keep);
}

}  // namespace

void write_task_edit(const TaskEditPlan& plan, const QString& db_path, const Clock& clock,
                     const SaveProgress& progress) {
    std::list<BackedUpWorkbook> workbooks;
    try {
        std::vector<TaskRows> rows;
        for (const TaskEditPlan::Member& member : plan.members) {
            const WorkbookEditLock& lock = workbooks.emplace_back(member.path).lock;
            const int percent = static_cast<int>(rows.size() * 70 / plan.members.size());
            progress(std::max(5, percent), "正在后台更新任务表格：" + file_name(member.path));
            if (plan.rebuild) {
                replace_task_materials(lock, plan.content, plan.rebuild->files, plan.rebuild->account_materials, clock);
            }
            update_task_configuration(lock, plan.content, plan.account_column, member.completed, clock);
            rows.push_back(TaskService::read_task(member.path));
        }
        progress(78, "任务表格已保存，正在更新任务池索引…");
        store_snapshots(plan, rows, db_path);
    } catch (const std::exception& error) {
        throw RuntimeError(error_message(error) + roll_back(workbooks));
    }
    for (const BackedUpWorkbook& workbook : workbooks) workbook.discard_backup();
    progress(100, "任务设置保存完成");
}

void complete_task_edit(const WizardContext& context, const TaskEditPlan& plan) {
    const TaskSettings& settings = plan.content.settings;
    const QStringList involved = plan.old_accounts + plan.content.accounts;
    JsonStore& store = context.store;
    store.with_one_save([&] {
        if (plan.rebuild) restart_progress(context, plan.members.front().path, plan.rebuild->files.size());
        store.update_task_batch_settings(file_name(plan.edit_path), settings, settings.account_publish_mode,
                                         settings.switch_count, plan.task_name);
        for (const TaskEditPlan::Member& member : plan.members) {
            store.update_task_batch_accounts(file_name(member.path), plan.content.accounts);
            store.clear_task_error(file_name(member.path));
            for (const QString& account : involved) {
                context.jobs.set_state(shell::account_task_key(member.path, account), shell::JobState::Stopped);
            }
        }
    });
}

}  // namespace vantelo::authoring
