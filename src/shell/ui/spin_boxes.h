// Spin boxes with particular input behaviour.
#pragma once

#include <QSpinBox>

namespace vantelo::shell {

// For a limit where 0 means none: 0 is shown as, and read from, an empty field.
class OptionalLimitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
};

// Leaves the mouse wheel to the page around it.
class NoWheelSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// Typing replaces the value, which is announced when editing ends.
class DirectInputSpinBox : public NoWheelSpinBox {
public:
    explicit DirectInputSpinBox(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The default handling still has to place the cursor, which would undo the selection.
    void select_all_soon();
};

}  // namespace vantelo::shell
