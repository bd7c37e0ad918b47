#include "authoring/wizard/ui/draft_saver.h"

#include "authoring/wizard/task_edit.h"
#include "base/error.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {

DraftSaver::DraftSaver(const WizardContext& context, QWidget* wizard)
    : QDialog(wizard), context_(context), text_(shell::make_label()) {
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
}

void DraftSaver::save(const TaskDraft& draft) {
    if (saving()) return;
    if (!draft.edit) return start_task_generation(plan_new_task(draft));
    // A delayed start or a recovery may have queued a job while the wizard was open.
    if (context_.jobs.task_is_active(draft.edit->path)) {
        return context_.prompts.warning("任务正在运行", "执行中或排队中的任务不能编辑，请先停止该任务。");
    }
    try {
        start_task_edit(draft);
    } catch (const std::exception& error) {
        task_edit_failed(error);
    }
}

void DraftSaver::start_task_generation(const NewTask& task) {
    begin("保存发布任务", "正在后台生成任务表格，请稍候…");
    BackgroundJob::start(
        this,
        [this, task, tasks = context_.task_service, db_path = context_.records.db_path()](const BackgroundJob& job) {
            return write_new_task(tasks, task, db_path, progress_of(this, job));
        },
        [this, task](const QString& path) {
            complete("生成完成", "生成失败", [&] { return complete_new_task_generation(context_, task, path); });
        },
        [this](const std::exception& error) {
            end();
            if (error_message(error).contains("已经存在")) emit name_taken();
            context_.prompts.critical("生成失败", error_message(error));
        });
}

void DraftSaver::start_task_edit(const TaskDraft& draft) {
    const TaskEditPlan plan = plan_task_edit(draft, context_.store, context_.task_service.task_dir());
    begin("保存任务设置", "正在后台保存任务设置，请稍候…");
    BackgroundJob::start(
        this,
        [this, plan, &clock = context_.clock, db_path = context_.records.db_path()](const BackgroundJob& job) {
            write_task_edit(plan, db_path, clock, progress_of(this, job));
        },
        [this, plan] {
            complete("保存完成", "保存失败", [&] {
                complete_task_edit(context_, plan);
                return plan.report();
            });
        },
        [this](const std::exception& error) { task_edit_failed(error); });
}

void DraftSaver::begin(const QString& title, const QString& text) {
    setWindowTitle(title);
    text_->setText(text);
    bar_->setValue(1);
    show();
    emit saving_changed();
}

void DraftSaver::end() {
    hide();
    emit saving_changed();
}

SaveProgress DraftSaver::progress_of(DraftSaver* window, const BackgroundJob& job) {
    return [window, &job](int percent, const QString& message) {
        job.post([=] {
            window->text_->setText(message);
            window->bar_->setValue(percent);
        });
    };
}

void DraftSaver::complete(const QString& title, const QString& failure_title, const std::function<QString()>& commit) {
    end();
    try {
        context_.prompts.information(title, commit());
    } catch (const std::exception& error) {
        return context_.prompts.critical(failure_title, error_message(error));
    }
    emit saved();
}

void DraftSaver::task_edit_failed(const std::exception& error) {
    end();
    context_.prompts.critical("保存失败",
                              error_message(error) + "\n\n如任务 Excel 正在打开，请先保存并关闭 Excel 后重试。");
}

}  // namespace vantelo::authoring
