// Saves the wizard's draft off the interface thread, behind a progress window, and reports the outcome.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>

#include "authoring/wizard/task_generation.h"
#include "base/background_job.h"

namespace vantelo::authoring {

// It is the progress window itself.
class DraftSaver : public QDialog {
    Q_OBJECT

public:
    DraftSaver(const WizardContext& context, QWidget* wizard);

    // The draft must have passed its checks.
    void save(const TaskDraft& draft);
    bool saving() const { return isVisible(); }

    // Neither Esc nor the close button ends a save.
    void reject() override {}

signals:
    void saving_changed();
    void saved();
    void name_taken();

private:
    void start_task_generation(const NewTask& task);
    void start_task_edit(const TaskDraft& draft);
    void begin(const QString& title, const QString& text);
    void end();
    // For the work, which may outlive the window: only the posted reports touch it.
    static SaveProgress progress_of(DraftSaver* window, const BackgroundJob& job);
    // `commit` updates the stores and returns the report.
    void complete(const QString& title, const QString& failure_title, const std::function<QString()>& commit);
    void task_edit_failed(const std::exception& error);

    const WizardContext& context_;
    QLabel* text_;
    QProgressBar* bar_ = new QProgressBar;
};

}  // namespace vantelo::authoring
