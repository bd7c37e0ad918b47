#include "shell/ui/elided_label.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace vantelo::shell {

ElidedLabel::ElidedLabel(const QString& text, int least_width, QWidget* parent)
    : QLabel(parent), least_width_(least_width) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setMinimumWidth(least_width);
}

ElidedLabel::ElidedLabel(const QString& text, int least_width, int whole_up_to) : ElidedLabel(text, least_width) {
    whole_up_to_ = whole_up_to;
    // The least width then follows the text in the font the style sheet gives it, so it is not fixed here.
    if (whole_up_to > 0) setMinimumWidth(0);
}

QSize ElidedLabel::minimumSizeHint() const {
    int least = least_width_;
    if (whole_up_to_ > 0) {
        const int frame = width() - contentsRect().width();
        const int whole = fontMetrics().horizontalAdvance(text()) + frame;
        least = std::max(least, std::min(whole, whole_up_to_));
    }
    return {least, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shown_text() const {
    // Widths are rounded to whole pixels, so a text exactly as wide as its room would otherwise lose its last
    // character.
    const int room = contentsRect().width();
    if (fontMetrics().horizontalAdvance(text()) <= room) return text();
    return fontMetrics().elidedText(text(), elision_, room);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = shown_text();
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

}  // namespace vantelo::shell
