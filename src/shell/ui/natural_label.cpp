#include "shell/ui/natural_label.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "shell/ui/name_lines.h"

namespace vantelo::shell {
namespace {

// The height of one line and the step to the next, of Chinese text: where the font lacks the characters, the one that
// stands in for it may be higher than its own metrics say.
std::pair<int, int> line_heights(const QFontMetrics& metrics) {
    const QRect room(0, 0, 1 << 20, 1 << 20);
    const int one = metrics.boundingRect(room, 0, "国").height();
    return {one, metrics.boundingRect(room, 0, "国\n国").height() - one};
}

}  // namespace

NaturalLabel::NaturalLabel(const QString& text, const QString& style) {
    setTextFormat(Qt::PlainText);
    // It wraps, though it lays its lines out itself.
    setWordWrap(true);
    setObjectName(style);
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void NaturalLabel::set_pieces(const QStringList& pieces) {
    pieces_ = pieces;
    setText(pieces.join(""));
    updateGeometry();
}

QStringList NaturalLabel::pieces() const {
    return pieces_.join("") == text() ? pieces_ : natural_pieces(text());
}

QStringList NaturalLabel::lines_in(int width) const {
    const QFontMetrics metrics = fontMetrics();
    // A pixel of slack: a line wider than its room by a fraction of one would be cut.
    width = std::max(1, width - 1);
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line.trimmed()) <= width; };
    QStringList lines;
    for (const QString& piece : pieces()) {
        if (!lines.isEmpty() && fits(lines.back() + piece)) {
            lines.back() += piece;
        } else if (fits(piece)) {
            lines << piece;
        } else {
            lines << natural_lines(metrics, piece, width);
        }
    }
    for (QString& line : lines) line = line.trimmed();
    return lines;
}

QSize NaturalLabel::surround() const {
    ensurePolished();
    return size() - contentsRect().size();
}

QStringList NaturalLabel::shown_lines() const {
    return lines_in(contentsRect().width());
}

int NaturalLabel::heightForWidth(int width) const {
    const QSize extra = surround();
    const int lines = std::max<int>(1, lines_in(width - extra.width()).size());
    const auto [one, step] = line_heights(fontMetrics());
    return one + (lines - 1) * step + extra.height();
}

QSize NaturalLabel::sizeHint() const {
    const QSize extra = surround();
    const int width =
        std::clamp(fontMetrics().horizontalAdvance(text()) + 1 + extra.width(), minimumWidth(), maximumWidth());
    return {width, heightForWidth(width)};
}

QSize NaturalLabel::minimumSizeHint() const {
    const QSize extra = surround();
    int widest = 0;
    for (const QString& piece : pieces()) widest = std::max(widest, fontMetrics().horizontalAdvance(piece.trimmed()));
    // Up to a few characters: a narrow window breaks the pieces rather than scroll sideways.
    const int width = std::min(widest, fontMetrics().horizontalAdvance(QString(4, QChar(u'国')))) + 1 + extra.width();
    return {width, line_heights(fontMetrics()).first + extra.height()};
}

void NaturalLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect room = contentsRect();
    const QStringList lines = shown_lines();
    const auto [one, step] = line_heights(fontMetrics());
    const int height = one + std::max<int>(0, int(lines.size()) - 1) * step;
    int top = room.top();
    if (alignment() & Qt::AlignVCenter) top += (room.height() - height) / 2;
    if (alignment() & Qt::AlignBottom) top += room.height() - height;
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        style()->drawItemText(&painter, QRect(room.left(), top, room.width(), one), across | Qt::AlignVCenter,
                              palette(), isEnabled(), line, foregroundRole());
        top += step;
    }
}

}  // namespace vantelo::shell
