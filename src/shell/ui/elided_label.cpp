#include "shell/ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace vantelo::shell {

ElidedLabel::ElidedLabel(const QString& text, int least_width, QWidget* parent)
    : QLabel(parent), least_width_(least_width) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setMinimumWidth(least_width);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {least_width_, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

}  // namespace vantelo::shell
