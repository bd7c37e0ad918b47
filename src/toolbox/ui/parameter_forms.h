// The form of each tool.
#pragma once

#include <QGridLayout>
#include <QWidget>

#include "toolbox/parameters.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace vantelo::toolbox {

class ParameterForm : public QWidget {
    Q_OBJECT

public:
    // `tool` counts as in TOOL_SPECS.
    static ParameterForm* create(int tool);

    // Throws ValueError for a time that cannot be used.
    virtual ToolParameters parameters() const = 0;
    // The line that sums the form up, in pieces between which it may break: a value keeps its unit.
    virtual QStringList summary() const = 0;

    // As high as its rows would be: a form is never squeezed, the page scrolls instead.
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), sizeHint().height()}; }

signals:
    void changed();

protected:
    // Each adds a row.
    void add_row(const QString& label, QWidget* field);
    QComboBox* add_choice(const QString& label, const QStringList& choices, int current = 0);
    QSpinBox* add_number(const QString& label, int lowest, int highest, const QString& suffix, int value);
    QLineEdit* add_text(const QString& label, const QString& text);
    QCheckBox* add_check(const QString& label, const QString& caption);

    // Shows the row of `field` only while `mode` stands at `position`.
    template <typename Field>
    Field* only_in_mode(QComboBox* mode, int position, Field* field) {
        follow_mode(mode, position, field);
        return field;
    }

private:
    void follow_mode(QComboBox* mode, int position, QWidget* field);

    QGridLayout* rows_ = new QGridLayout(this);
};

}  // namespace vantelo::toolbox
