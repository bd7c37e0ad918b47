// Controls that start from a field of the draft and keep it up to date, also while hidden or disabled. The field must
// outlive the control. A stored value that the control cannot show is replaced by what it does show.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <functional>

#include "shell/ui/checked_line.h"

namespace vantelo::authoring {

// The field takes the trimmed text.
QLineEdit* bound_line(QString& field, const QString& placeholder = {});
// Only a text that `check` takes; the field keeps its last good value, and the control says why beneath it.
shell::CheckedLine* bound_checked_line(QString& field, const shell::CheckedLine::Check& check);
QPlainTextEdit* bound_text(QString& field, const QString& placeholder);
QComboBox* bound_combo(QString& field, const QStringList& options, int fallback_index = 0);
QCheckBox* bound_check(bool& field, const QString& caption);
QSpinBox* bound_spin(int& field, int minimum, int maximum, QSpinBox* spin = nullptr);

// Runs `rule` now and after every change, when the bound field already has its new value.
void follow(QComboBox* combo, const std::function<void()>& rule);

// Also gives the control the label as its accessible name.
template <typename Control>
Control* add_field(QFormLayout* form, const QString& label, Control* control) {
    control->setAccessibleName(label);
    form->addRow(label, control);
    return control;
}

// Between a label and its field.
constexpr int LABEL_GAP = 14;

// A null widget stands for a stretch.
QHBoxLayout* row_of(std::initializer_list<QWidget*> widgets, QWidget* parent = nullptr);
// For a panel that lies inside another form.
QFormLayout* inner_form(QWidget* panel);
// The labels of rows that belong together but lie in different layouts of `owner`, each as wide as the widest once
// they have their type, so that their fields start at one line. The layouts must leave alike room beside the labels.
void share_label_column(QWidget* owner, const QList<QWidget*>& labels);
QScrollArea* scrolling(QWidget* content);
// The same for a form: where the area's bottom edge would cut a row of fields in half, its first view ends above
// that row, which stands wholly below the edge.
QScrollArea* scrolling_rows(QWidget* content);
// Lays out a step of the wizard, with its title and description at the top.
QVBoxLayout* section_intro(QWidget* page, const QString& title, const QString& description);

}  // namespace vantelo::authoring
