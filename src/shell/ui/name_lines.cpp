#include "shell/ui/name_lines.h"

#include <QApplication>
#include <QSet>
#include <QStyledItemDelegate>
#include <algorithm>

namespace vantelo::shell {
namespace {

const QString BREAKS_AFTER = "、，,·/／：:；;）)】」";
const QString BREAKS_BEFORE = "（(【「";
const QString PLACE_UNITS = "省市区县";
// The parts of an address end in these: "上海市|浦东新区|某某大道|111号|万象城".
const QString ADDRESS_PARTS = "省市区县镇乡村路街道巷弄号楼栋座层";

bool is_han(QChar c) {
    return c.script() == QChar::Script_Han;
}

const QString OPENING = "（([【「《“‘<{";
// Not the full stop: a file name keeps its extension.
const QString CLOSING = "）)]】」》”’>}、，,；;：:。!！?？/\\|-_·—~";

// Letters, digits and the full stop of a file's extension hold together; so do full-width letters and digits, but not
// the full-width commas and colons of Chinese text, which end a piece.
bool latin(QChar letter) {
    if (letter == QChar(u'.')) return true;
    return letter.isLetterOrNumber() && (letter.unicode() < 0x80 || letter.decompositionTag() == QChar::Wide);
}

// Whether a line may begin at `at`.
bool breaks_before(const QString& text, int at) {
    const QChar before = text[at - 1];
    const QChar here = text[at];
    if (here.isSpace()) return false;
    if (before.isSpace() || CLOSING.contains(before)) return true;
    if (OPENING.contains(here)) return !OPENING.contains(before);
    // A number begins a piece, and the "第" before it goes with it: "第1批".
    if (latin(here) && !latin(before)) return before != QChar(u'第');
    return here == QChar(u'第') && at + 1 < text.size() && text[at + 1].isDigit() && !latin(before);
}

// The room for the cell's text, inside the style's padding and margins.
int text_width(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    // A pixel of slack: the painter elides a line that is wider than its room by a fraction of one.
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() - 2 * margin - 1;
}

int lines_held(const QStyleOptionViewItem& option) {
    const auto height_of = [&](int count) {
        return option.fontMetrics
            .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, QString("国\n").repeated(count).chopped(1))
            .height();
    };
    int held = 1;
    while (height_of(held + 1) <= option.rect.height()) ++held;
    return held;
}

// Each line as many pieces as fit; a piece wider than a line is broken wherever the line is full.
QStringList lines_of(const QFontMetrics& metrics, const QStringList& pieces, int width) {
    QStringList lines;
    for (const QString& piece : pieces) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + piece) <= width) {
            lines.back() += piece;
            continue;
        }
        QString rest = piece;
        while (metrics.horizontalAdvance(rest) > width && rest.size() > 1) {
            int fits = 1;
            while (fits + 1 < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width) ++fits;
            lines << rest.left(fits);
            rest = rest.mid(fits);
        }
        lines << rest;
    }
    return lines;
}

int width_in(const QFontMetrics& metrics, const QStringList& pieces, int lines) {
    int low = 1;
    int high = std::max(1, metrics.horizontalAdvance(pieces.join("")));
    while (low < high) {
        const int middle = (low + high) / 2;
        if (lines_of(metrics, pieces, middle).size() <= lines) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The same, with no piece broken: never less than the widest piece.
int whole_width_in(const QFontMetrics& metrics, const QStringList& pieces, int lines) {
    int widest = 0;
    for (const QString& piece : pieces) widest = std::max(widest, metrics.horizontalAdvance(piece));
    return std::max(width_in(metrics, pieces, lines), widest);
}

class NaturalLines : public QStyledItemDelegate {
public:
    using Pieces = QStringList (*)(const QString&);

    NaturalLines(QObject* parent, bool keeps_end, bool words = false)
        : QStyledItemDelegate(parent), keeps_end_(keeps_end), pieces_(words ? word_pieces : natural_pieces) {}
    // Free text that stands whole in `pieces` and, where its lines cannot hold it, shows the start of it as
    // `cut_pieces` fill them.
    NaturalLines(QObject* parent, Pieces pieces, Pieces cut_pieces)
        : QStyledItemDelegate(parent), keeps_end_(false), pieces_(pieces), cut_pieces_(cut_pieces) {}

    QStringList lines(const QStyleOptionViewItem& option) const {
        return lines(option, option.text, lines_held(option));
    }

    QStringList lines(const QStyleOptionViewItem& option, const QString& whole, int held) const {
        if (whole.isEmpty()) return {};
        const QFontMetrics& metrics = option.fontMetrics;
        const int width = std::max(1, text_width(option));
        const QStringList pieces = pieces_(whole);
        const bool piece_too_wide =
            std::ranges::any_of(pieces, [&](const QString& piece) { return metrics.horizontalAdvance(piece) > width; });
        QStringList lines = lines_of(metrics, pieces, width);
        if (lines.size() <= held && !piece_too_wide) return lines;
        if (keeps_end_) return start_and_end(metrics, whole, width, held);
        return start(metrics, cut_pieces_ ? cut_pieces_(whole) : pieces, width, held);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features.setFlag(QStyleOptionViewItem::WrapText, false);
        option->textElideMode = Qt::ElideNone;
        option->text = lines(*option).join(QChar::LineSeparator);
    }

private:
    // Each line as many pieces as fit; a piece wider than the room left runs on over the free lines, and the last
    // line ends in an ellipsis.
    static QStringList start(const QFontMetrics& metrics, const QStringList& pieces, int width, int held) {
        QStringList lines;
        for (int piece = 0; piece < pieces.size(); ++piece) {
            const QString& text = pieces[piece];
            if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + text) <= width) {
                lines.back() += text;
            } else if (lines.size() < held && metrics.horizontalAdvance(text) <= width) {
                lines << text;
            } else {
                // What is left runs on over the free lines as prose does, and the last drops the rest.
                QString rest = pieces.mid(piece).join("");
                if (lines.size() == held) rest = lines.takeLast() + rest;
                while (lines.size() + 1 < held && metrics.horizontalAdvance(rest) > width) {
                    int fits = 1;
                    while (fits + 1 < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width) ++fits;
                    // A closing mark, such as a comma or a colon, never begins a line: the character before it goes
                    // down with it.
                    while (fits > 1 && CLOSING.contains(rest[fits])) --fits;
                    lines << rest.left(fits);
                    rest = rest.mid(fits);
                }
                lines << metrics.elidedText(rest, Qt::ElideRight, width);
                break;
            }
        }
        return lines;
    }

    // The last line shows the end after an ellipsis, from a break where one is in reach, and the lines above as
    // much of the start as they hold.
    QStringList start_and_end(const QFontMetrics& metrics, const QString& whole, int width, int held) const {
        if (held < 2) return {metrics.elidedText(whole, Qt::ElideMiddle, width)};
        int tail = 0;
        while (tail < whole.size() && metrics.horizontalAdvance("…" + whole.right(tail + 1)) <= width) ++tail;
        for (int at = int(whole.size()) - tail; at < whole.size(); ++at) {
            if (at > 0 && breaks_before(whole, at)) {
                tail = int(whole.size()) - at;
                break;
            }
        }
        const QString head = whole.left(whole.size() - tail);
        QStringList lines = natural_lines(metrics, head, width).mid(0, held - 1);
        // The line before the ellipsis holds as much of the start as it has room for, as the cut shows anyway.
        int shown = int(lines.join("").size());
        while (!lines.isEmpty() && shown < head.size() &&
               metrics.horizontalAdvance(lines.back() + head[shown]) <= width) {
            lines.back() += head[shown++];
        }
        lines << "…" + whole.right(tail);
        return lines;
    }

    bool keeps_end_;
    Pieces pieces_;
    Pieces cut_pieces_ = nullptr;
};

}  // namespace

QStringList natural_pieces(const QString& text) {
    QStringList pieces;
    int begun = 0;
    for (int at = 1; at < text.size(); ++at) {
        if (breaks_before(text, at)) {
            pieces << text.mid(begun, at - begun);
            begun = at;
        }
    }
    if (!text.isEmpty()) pieces << text.mid(begun);
    return pieces;
}

QList<int> name_breaks(const QString& text) {
    QList<int> breaks;
    for (int at = 1; at < text.size(); ++at) {
        const QChar after = text[at];
        // A line starts with neither a blank nor a mark that closes what stands before it.
        if (after.isSpace() || BREAKS_AFTER.contains(after)) continue;
        int last = at - 1;
        while (last > 0 && text[last].isSpace()) --last;
        const QChar before = text[last];
        const bool spaced = last < at - 1;
        // A number and the word that counts it stay together, as "1 个".
        const bool count = spaced && before.isDigit() && is_han(after);
        const bool natural = (spaced && !count) || BREAKS_AFTER.contains(before) || BREAKS_BEFORE.contains(after) ||
                             (is_han(before) && after.isLetterOrNumber() && !is_han(after)) ||
                             (before.isLetter() && !is_han(before) && is_han(after)) ||
                             (PLACE_UNITS.contains(before) && is_han(after) && last >= 2);
        // A name of four characters is two words of two.
        const bool halves = at >= 2 && at + 2 <= text.size() && is_han(text[at - 2]) && is_han(before) &&
                            is_han(after) && is_han(text[at + 1]) && (at == 2 || !is_han(text[at - 3])) &&
                            (at + 2 == text.size() || !is_han(text[at + 2]));
        if (natural || (halves && !spaced)) breaks << at;
    }
    return breaks;
}

QList<int> word_breaks(const QString& text) {
    const QList<int> natural = name_breaks(text);
    QList<int> breaks = natural;
    // A run of Chinese between two natural breaks, as "美食探店官方旗舰", is words of two characters, and a last one of
    // three where the run is odd, as "生活馆".
    for (int start = 0; start < text.size();) {
        if (!is_han(text[start])) {
            ++start;
            continue;
        }
        int end = start + 1;
        while (end < text.size() && is_han(text[end]) && !natural.contains(end)) ++end;
        for (int at = start + 2; at + 2 <= end; at += 2) breaks << at;
        start = end;
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

QStringList word_pieces(const QString& text) {
    QStringList pieces;
    for (const QString& piece : natural_pieces(text)) {
        int begun = 0;
        for (const int at : word_breaks(piece)) {
            pieces << piece.mid(begun, at - begun);
            begun = at;
        }
        pieces << piece.mid(begun);
    }
    return pieces;
}

QStringList address_pieces(const QString& text) {
    QStringList pieces;
    for (const QString& piece : natural_pieces(text)) {
        int begun = 0;
        for (int at = 1; at < piece.size(); ++at) {
            if (ADDRESS_PARTS.contains(piece[at - 1]) && is_han(piece[at]) && !ADDRESS_PARTS.contains(piece[at])) {
                pieces << piece.mid(begun, at - begun);
                begun = at;
            }
        }
        pieces << piece.mid(begun);
    }
    return pieces;
}

int address_width(const QFontMetrics& metrics, const QString& text, int lines) {
    return whole_width_in(metrics, address_pieces(text), lines);
}

QStringList natural_lines(const QFontMetrics& metrics, const QString& text, int width) {
    return lines_of(metrics, natural_pieces(text), width);
}

int natural_width(const QFontMetrics& metrics, const QString& text, int lines) {
    return width_in(metrics, natural_pieces(text), lines);
}

int width_between_words(const QFontMetrics& metrics, const QString& text, int lines) {
    return width_in(metrics, word_pieces(text), lines);
}

int width_with_whole_pieces(const QFontMetrics& metrics, const QString& text, int lines) {
    return whole_width_in(metrics, natural_pieces(text), lines);
}

int width_with_whole_words(const QFontMetrics& metrics, const QString& text, int lines) {
    return whole_width_in(metrics, word_pieces(text), lines);
}

void wrap_names(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new NaturalLines(&view, true));
}

void wrap_names_between_words(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new NaturalLines(&view, true, true));
}

void wrap_free_text(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new NaturalLines(&view, false));
}

void wrap_address(QAbstractItemView& view, int column) {
    // An address that its parts cannot hold whole shows as much of its start as the lines take, so that its house
    // number, which tells two places of one street apart, is still in view.
    view.setItemDelegateForColumn(column, new NaturalLines(&view, address_pieces, natural_pieces));
}

QStringList name_lines(const QStyleOptionViewItem& option, const QString& name, int lines, bool words) {
    return NaturalLines(nullptr, true, words).lines(option, name, std::max(1, lines));
}

int cell_lines(const QStyleOptionViewItem& option) {
    return lines_held(option);
}

QStyleOptionViewItem cell_option(const QAbstractItemView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.rect = view.visualRect(index);
    option.text = index.data().toString();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return option;
}

QStringList shown_lines(const QAbstractItemView& view, const QModelIndex& index) {
    const QStyleOptionViewItem option = cell_option(view, index);
    if (const auto* natural = dynamic_cast<const NaturalLines*>(view.itemDelegateForColumn(index.column()))) {
        return natural->lines(option);
    }
    return {option.fontMetrics.elidedText(option.text, view.textElideMode(), text_width(option) + 1)};
}

int widest_text(const QAbstractItemView& view, int column) {
    const QAbstractItemModel& model = *view.model();
    QSet<QString> texts;
    for (int row = 0; row < model.rowCount(); ++row) texts.insert(model.index(row, column).data().toString());
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, view.fontMetrics().horizontalAdvance(text));
    return widest;
}

}  // namespace vantelo::shell
