// Step 3 of the task wizard has one page for each source of content.
#pragma once

#include <QWidget>

#include "authoring/wizard/task_draft.h"
#include "authoring/wizard/wizard_context.h"

namespace vantelo::authoring {

class MaterialPage : public QWidget {
    Q_OBJECT

public:
    // Called each time the step comes up.
    virtual void enter() = 0;
    // False after a warning, or when background work has to finish first.
    virtual bool try_leave() = 0;
    virtual bool busy() const = 0;

signals:
    void busy_changed();
    // The work that `try_leave` started has succeeded, and the wizard may go on by itself.
    void ready();

protected:
    MaterialPage(const WizardContext& context, TaskDraft& draft) : context_(context), draft_(draft) {}

    bool edit_has_materials() const {
        if (!draft_.files().isEmpty()) return true;
        context_.prompts.warning("任务素材为空", "当前任务没有可编辑的素材记录，请检查任务表格。");
        return false;
    }

    const WizardContext& context_;
    TaskDraft& draft_;
};

}  // namespace vantelo::authoring
