#include "shell/ui/natural_note.h"

#include <QPainter>
#include <QStyle>

#include "shell/ui/name_lines.h"

namespace vantelo::shell {

NaturalNote::NaturalNote(const QString& text, const QString& style) : QLabel(text) {
    if (!style.isEmpty()) setObjectName(style);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList NaturalNote::lines_at(int width) const {
    const QMargins margins = contentsMargins();
    const int room = std::max(1, width - margins.left() - margins.right());
    QStringList lines;
    for (const QString& paragraph : text().split('\n')) {
        const QStringList broken = natural_lines(fontMetrics(), paragraph, room);
        lines += broken.isEmpty() ? QStringList{QString()} : broken;
    }
    return lines;
}

int NaturalNote::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const QStringList lines = text().isEmpty() ? QStringList() : lines_at(width);
    return fontMetrics().lineSpacing() * std::max<int>(1, lines.size()) + margins.top() + margins.bottom();
}

QSize NaturalNote::sizeHint() const {
    const QMargins margins = contentsMargins();
    int widest = 0;
    for (const QString& paragraph : text().split('\n')) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(paragraph));
    }
    // A pixel of slack, so that the line laid out at this width is not broken by rounding.
    const int width = widest + 1 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize NaturalNote::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    int widest = 0;
    for (const QString& piece : natural_pieces(text())) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(piece.trimmed()));
    }
    const int width = std::min(widest, 160) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QStringList NaturalNote::shown_lines() const {
    return lines_at(width());
}

void NaturalNote::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QStringList lines = shown_lines();
    QRect line = contentsRect();
    line.setHeight(fontMetrics().lineSpacing());
    for (const QString& text : lines) {
        style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text,
                              foregroundRole());
        line.translate(0, line.height());
    }
}

}  // namespace vantelo::shell
