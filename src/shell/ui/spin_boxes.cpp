#include "shell/ui/spin_boxes.h"

#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

#include "base/text.h"

namespace vantelo::shell {

QString OptionalLimitSpinBox::textFromValue(int value) const {
    return value == 0 ? QString() : QString::number(value);
}

int OptionalLimitSpinBox::valueFromText(const QString& text) const {
    return trim(text).isEmpty() ? 0 : QSpinBox::valueFromText(text);
}

QValidator::State OptionalLimitSpinBox::validate(QString& text, int& position) const {
    return trim(text).isEmpty() ? QValidator::Acceptable : QSpinBox::validate(text, position);
}

void NoWheelSpinBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

DirectInputSpinBox::DirectInputSpinBox(QWidget* parent) : NoWheelSpinBox(parent) {
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->installEventFilter(this);
}

bool DirectInputSpinBox::eventFilter(QObject* watched, QEvent* event) {
    const bool entered = event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress;
    if (watched == lineEdit() && entered) select_all_soon();
    return NoWheelSpinBox::eventFilter(watched, event);
}

void DirectInputSpinBox::focusInEvent(QFocusEvent* event) {
    NoWheelSpinBox::focusInEvent(event);
    select_all_soon();
}

void DirectInputSpinBox::mousePressEvent(QMouseEvent* event) {
    const bool from_outside = !hasFocus() && lineEdit()->geometry().contains(event->pos());
    NoWheelSpinBox::mousePressEvent(event);
    if (from_outside) select_all_soon();
}

void DirectInputSpinBox::select_all_soon() {
    QTimer::singleShot(0, this, &QSpinBox::selectAll);
}

}  // namespace vantelo::shell
