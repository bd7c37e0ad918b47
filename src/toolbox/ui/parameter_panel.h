// The right half of the workbench: the current tool's form and a line that sums it up.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "shell/prompts.h"
#include "shell/ui/natural_label.h"
#include "toolbox/ui/parameter_forms.h"
#include "toolbox/ui/workbench_card.h"

namespace vantelo::toolbox {

class ParameterPanel : public WorkbenchCard {
public:
    explicit ParameterPanel(shell::Prompts& prompts);

    int current_tool() const { return forms_->currentIndex(); }
    void show_tool(int tool);
    void set_editable(bool editable) { forms_->setEnabled(editable); }

    // Throws ValueError.
    ToolParameters collect_toolbox_parameters() const { return form().parameters(); }

private:
    const ParameterForm& form() const;
    void update_parameter_summary() { summary_->set_pieces(form().summary()); }

    QLabel* title_;
    QPushButton* help_;
    shell::NaturalLabel* description_;
    QStackedWidget* forms_;
    shell::NaturalLabel* summary_;
};

}  // namespace vantelo::toolbox
