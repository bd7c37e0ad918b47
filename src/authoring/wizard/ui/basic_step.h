// Step 1 of the task wizard: the task's name and where its content comes from.
#pragma once

#include <QLineEdit>

#include "authoring/wizard/task_draft.h"

namespace vantelo::authoring {

class BasicStep : public QWidget {
public:
    explicit BasicStep(TaskDraft& draft);

    void select_name();

private:
    QLineEdit* task_name_;
};

}  // namespace vantelo::authoring
