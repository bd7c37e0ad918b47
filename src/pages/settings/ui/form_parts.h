// What the groups of the settings page are built from.
#pragma once

#include <QFormLayout>

#include "shell/ui/widgets.h"

namespace vantelo::pages {

inline QFormLayout* make_form(QWidget* group, std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    auto* form = new QFormLayout(group);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(12);
    for (const auto& [label, field] : rows) {
        field->setAccessibleName(label);
        form->addRow(label, field);
    }
    return form;
}

inline void add_buttons(QFormLayout* form, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // Inside a form whose two spacings differ the row would inherit none, and its buttons would touch.
    row->setSpacing(12);
    for (QPushButton* button : buttons) row->addWidget(button);
    row->addStretch();
    form->addRow(QString(), row);
}

inline QLabel* make_status_line() {
    QLabel* line = shell::make_label({}, "muted");
    line->setWordWrap(true);
    return line;
}

}  // namespace vantelo::pages
