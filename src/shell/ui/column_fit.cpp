#include "shell/ui/column_fit.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantelo::shell {
namespace {

// A caption's room on either side within its section.
constexpr int CAPTION_PADDING = 16;

// How the cells of one column lay out their text.
class CellText : public QStyledItemDelegate {
public:
    CellText(QObject* parent, Qt::TextElideMode elision, bool wraps)
        : QStyledItemDelegate(parent), elision_(elision), wraps_(wraps) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = elision_;
        option->features.setFlag(QStyleOptionViewItem::WrapText, wraps_);
    }

private:
    Qt::TextElideMode elision_;
    bool wraps_;
};

// The room for the cell's text, inside the style's padding and margins.
QRect text_room(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).adjusted(margin, 0, -margin, 0);
}

// The parts of a list stand in as many lines as the cell holds, each line as many parts as fit, and no part is
// broken; a part wider than the cell drops its middle.
class ListText : public QStyledItemDelegate {
public:
    ListText(QObject* parent, QString separator) : QStyledItemDelegate(parent), separator_(std::move(separator)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features.setFlag(QStyleOptionViewItem::WrapText, false);
        option->textElideMode = Qt::ElideRight;
        const int width = text_room(*option).width();
        // In the fractional widths that painting uses: a line a part of a pixel too wide would lose its end.
        const QFontMetricsF metrics(option->font);
        const QStringList parts = option->text.split(separator_);
        QStringList lines;
        for (int part = 0; part < parts.size(); ++part) {
            const QString text = parts[part] + (part + 1 < parts.size() ? separator_ : QString());
            if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + text) <= width) {
                lines.back() += text;
            } else {
                // A blank at the end of a line takes no room.
                lines << (metrics.horizontalAdvance(text.trimmed()) <= width
                              ? text
                              : option->fontMetrics.elidedText(text, Qt::ElideMiddle, width));
            }
        }
        option->text = lines.join(QChar::LineSeparator);
    }

private:
    QString separator_;
};

// The text wraps over the lines that the cell holds, and a text that needs more drops its middle, keeping its start
// and its end.
class WrappedName : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features.setFlag(QStyleOptionViewItem::WrapText, true);
        option->textElideMode = Qt::ElideNone;
        const QRect room = text_room(*option);
        const QFontMetrics& metrics = option->fontMetrics;
        const int width = room.width();
        const auto needed = [&](const QString& text) {
            return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
        };
        // As high as that many lines are drawn.
        const auto height_of = [&](int count) { return needed(QString("国\n").repeated(count).chopped(1)).height(); };
        // A word wider than the lines runs over them rather than break.
        const auto within = [&](const QString& text, int count) {
            const QRect rect = needed(text);
            return rect.height() <= height_of(count) && rect.width() <= width;
        };
        int held = 1;
        // The lines may reach into the padding above and below, as the style centres them in the cell.
        while (height_of(held + 1) <= option->rect.height()) ++held;
        const auto fits = [&](const QString& text) { return within(text, held); };
        const QString whole = option->text;
        if (fits(whole)) return;
        if (held < 2) {
            option->text = metrics.elidedText(whole, Qt::ElideMiddle, width);
            return;
        }
        // The last line shows the end after an ellipsis, as much of it as fits, and the lines above as much of the
        // start.
        const auto most = [&](auto&& shown) {
            int low = 0;
            int high = int(whole.size());
            while (low < high) {
                const int middle = (low + high + 1) / 2;
                if (shown(middle)) {
                    low = middle;
                } else {
                    high = middle - 1;
                }
            }
            return low;
        };
        const int end = most([&](int kept) { return metrics.horizontalAdvance("…" + whole.right(kept)) <= width; });
        const int start =
            most([&](int kept) { return kept + end < whole.size() && within(whole.left(kept), held - 1); });
        option->text = whole.left(start) + QChar(QChar::LineSeparator) + "…" + whole.right(end);
    }
};

// A path too long for its cell keeps its start and as many of its last parts as fit after an ellipsis, so that the
// folder that it names stays whole where the room allows.
class PathText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features.setFlag(QStyleOptionViewItem::WrapText, false);
        option->textElideMode = Qt::ElideMiddle;
        option->text = elided_path(QFontMetricsF(option->font), option->text, text_room(*option).width());
    }
};

bool is_path_separator(QChar character) {
    return character == '/' || character == '\\';
}

// Where the start that a shortened path keeps ends: after the separator that follows its root, its drive or its
// first folder, as "/tmp/" or "D:\" of "D:\抖音\任务表格目录".
int path_start_end(const QString& path) {
    for (int at = 1; at < path.size(); ++at) {
        if (is_path_separator(path[at]) && !is_path_separator(path[at - 1])) return at + 1;
    }
    return -1;
}

}  // namespace

void elide_in_middle(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new CellText(&view, Qt::ElideMiddle, false));
}

int text_margins(QStyleOptionViewItem option) {
    constexpr int WIDTH = 1000;
    option.rect.setWidth(WIDTH);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = "国";
    return WIDTH - text_room(option).width();
}

int name_least(const QWidget& view, int margins) {
    return view.fontMetrics().horizontalAdvance("杭州…01号") + margins;
}

void elide_path(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new PathText(&view));
}

QString elided_path(const QFontMetricsF& metrics, const QString& path, qreal width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const int start = path_start_end(path);
    if (start < 0) return path;
    // The longest end that begins at a separator.
    for (int at = start; at < path.size(); ++at) {
        if (!is_path_separator(path[at]) || (at + 1 < path.size() && is_path_separator(path[at + 1]))) continue;
        const QString shown = path.left(start) + "…" + path.mid(at);
        if (metrics.horizontalAdvance(shown) <= width) return shown;
    }
    // Not even its last part fits beside the start: the start and as much of the end as fits, where that is more than
    // a letter; in less room, more than a letter of the end and as much of the start as fits.
    for (qsizetype kept = path.size() - start - 1; kept >= 2; --kept) {
        const QString shown = path.left(start) + "…" + path.right(kept);
        if (metrics.horizontalAdvance(shown) <= width) return shown;
    }
    for (qsizetype kept = start - 1; kept >= 3; --kept) {
        const QString shown = path.left(kept) + "…" + path.right(2);
        if (metrics.horizontalAdvance(shown) <= width) return shown;
    }
    return path;
}

QString path_ends(const QString& path) {
    const int start = path_start_end(path);
    int last = path.size() - 1;
    while (last >= 0 && !is_path_separator(path[last])) --last;
    return start < 0 || last < start ? path : path.left(start) + "…" + path.mid(last);
}

void break_between(QAbstractItemView& view, int column, const QString& separator) {
    view.setItemDelegateForColumn(column, new ListText(&view, separator));
}

void wrap_eliding_middle(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new WrappedName(&view));
}

int width_in_lines(const QFontMetrics& metrics, const QString& text, int lines) {
    const auto height = [&](const QString& shown, int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, shown).height();
    };
    const int held = height(QString("国\n").repeated(lines).chopped(1), 1 << 20);
    int low = 1;
    int high = std::max(1, metrics.horizontalAdvance(text));
    while (low < high) {
        const int middle = (low + high) / 2;
        const QRect needed = metrics.boundingRect(QRect(0, 0, middle, 1 << 20), Qt::TextWordWrap, text);
        if (needed.height() <= held && needed.width() <= middle) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

void wrap_column(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new CellText(&view, Qt::ElideRight, true));
}

ColumnFit::ColumnFit(QTableView& table, QList<int> widths, QSet<int> kept, int spare, int least)
    : QObject(&table), table_(table), widths_(std::move(widths)), kept_(std::move(kept)), spare_(spare), least_(least) {
    table_.viewport()->installEventFilter(this);
}

void ColumnFit::set_active(bool active) {
    active_ = active;
    apply();
}

void ColumnFit::set_width(int column, int width) {
    widths_[column] = width;
    apply();
}

void ColumnFit::set_floor(int column, int width) {
    const auto same =
        std::find_if(floors_.begin(), floors_.end(), [column](const auto& floor) { return floor.first == column; });
    if (same != floors_.end()) {
        same->second = width;
    } else {
        floors_.append({column, width});
    }
    apply();
}

void ColumnFit::set_least(int column, int width) {
    leasts_[column] = width;
    apply();
}

void ColumnFit::wrap_captions(int held_floors) {
    wraps_captions_ = true;
    held_floors_ = held_floors;
    QHeaderView& header = *table_.horizontalHeader();
    header.setDefaultAlignment(Qt::Alignment(header.defaultAlignment() | Qt::TextWordWrap));
    header.setTextElideMode(Qt::ElideNone);
    apply();
}

void ColumnFit::apply() {
    if (!active_) return;
    QHeaderView& header = *table_.horizontalHeader();
    const int room = table_.viewport()->width();
    // A column never gets narrower than its caption, nor than `least`, unless it wants less. A floor set by hand holds
    // while there is room for it, and gives way down to the caption where there is not.
    const QFontMetrics metrics = header.fontMetrics();
    QList<int> floors;
    // Where captions wrap, a kept column is given its content's width and made as wide as its caption here.
    QList<int> base = widths_;
    int needed = 0;
    const auto caption_floors = [&](bool two_lines) {
        floors.clear();
        needed = 0;
        for (int column = 0; column < widths_.size(); ++column) {
            const QString caption = table_.model()->headerData(column, Qt::Horizontal).toString();
            const QString line = two_lines ? caption.left((caption.size() + 1) / 2) : caption;
            // Where captions wrap, the header's own measure holds its padding and the style's.
            const int padding =
                wraps_captions_
                    ? std::max(CAPTION_PADDING, header.sectionSizeHint(column) - metrics.horizontalAdvance(caption))
                    : CAPTION_PADDING;
            const int caption_width = metrics.horizontalAdvance(line) + padding;
            const int least = std::max({least_, caption_width, leasts_.value(column)});
            floors << std::min(widths_[column], least);
            if (wraps_captions_ && kept_.contains(column))
                base[column] = std::max({widths_[column], caption_width, header.minimumSectionSize()});
            needed += kept_.contains(column) ? base[column] : floors.back();
        }
    };
    const auto wished = [&] {
        int more = 0;
        for (const auto& [column, wish] : floors_) {
            if (column < floors.size() && !kept_.contains(column))
                more += std::max(0, std::min(wish, widths_[column]) - floors[column]);
        }
        return more;
    };
    caption_floors(false);
    const bool wrapped = wraps_captions_ && room < needed + wished();
    if (wrapped) caption_floors(true);
    if (const int height = wrapped ? header.sizeHint().height() + metrics.lineSpacing() : 0;
        wraps_captions_ && header.minimumHeight() != height) {
        header.setMinimumHeight(height);
    }
    for (int index = 0; index < floors_.size(); ++index) {
        const auto& [column, wish] = floors_[index];
        if (column >= floors.size() || kept_.contains(column)) continue;
        if (wrapped && index >= held_floors_) break;
        const int raised = std::clamp(room - needed, 0, std::max(0, std::min(wish, widths_[column]) - floors[column]));
        floors[column] += raised;
        needed += raised;
    }
    // The shrinkable columns give up width in proportion to what they would have; those that reach their floor stay
    // there and the others share the rest.
    QList<int> widths = base;
    QSet<int> settled = kept_;
    for (bool changed = true; changed;) {
        changed = false;
        int settled_width = 0;
        int open_width = 0;
        for (int column = 0; column < widths_.size(); ++column) {
            (settled.contains(column) ? settled_width : open_width) +=
                settled.contains(column) ? widths[column] : widths_[column];
        }
        const double share =
            open_width > 0 ? std::min(1.0, std::max(0, room - settled_width) / double(open_width)) : 1.0;
        for (int column = 0; column < widths_.size(); ++column) {
            if (settled.contains(column)) continue;
            widths[column] = int(widths_[column] * share);
            if (widths[column] < floors[column]) {
                widths[column] = floors[column];
                settled.insert(column);
                changed = true;
            }
        }
    }
    const int left_over = room - std::accumulate(widths.begin(), widths.end(), 0);
    if (left_over > 0 && spare_ >= 0 && spare_ < widths.size()) widths[spare_] += left_over;
    for (int column = 0; column < widths.size() && column < header.count(); ++column) {
        if (header.sectionSize(column) != widths[column]) header.resizeSection(column, widths[column]);
    }
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == table_.viewport()) {
        apply();
        // The scroll area may still settle its viewport's size after the first layout, without a further event.
        if (!queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                apply();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vantelo::shell

namespace vantelo::shell {
namespace {

// A pixel beside what the text measures: Qt elides a text that is a fraction of a pixel wider than its room.
constexpr int SLACK = 1;

// What a cell of the view keeps beside its text, on both sides together.
int cell_margins(const QTableView& table) {
    QStyleOptionViewItem option;
    option.initFrom(table.viewport());
    option.widget = &table;
    option.font = table.font();
    option.fontMetrics = table.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = "国";
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QSize needed = table.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &table);
    return needed.width() - option.fontMetrics.horizontalAdvance(option.text);
}

}  // namespace

int widest_text(const QFontMetrics& metrics, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

int widest_in_column(const QTableView& table, int column, const QString& separator) {
    QStringList texts;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QString text = table.model()->index(row, column).data().toString();
        texts << (separator.isEmpty() ? QStringList{text} : text.split(separator));
    }
    return widest_text(table.fontMetrics(), texts);
}

int widest_in_lines(const QTableView& table, int column, int lines) {
    int widest = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        widest = std::max(
            widest, width_in_lines(table.fontMetrics(), table.model()->index(row, column).data().toString(), lines));
    }
    return widest;
}

QRect cell_text_room(const QStyleOptionViewItem& option) {
    return text_room(option);
}

QString caption_first_line(const QString& caption) {
    for (const QChar mark : {QChar(u'＋'), QChar(u'/'), QChar(u' ')}) {
        if (const qsizetype at = caption.indexOf(mark); at > 0 && at + 1 < caption.size()) return caption.left(at + 1);
    }
    if (caption.size() == 4) return caption.left(2);
    if (caption.size() == 5) return caption.left(3);
    return {};
}

ReadingColumns::ReadingColumns(QTableView& table, QList<Kind> kinds)
    : QObject(&table),
      table_(table),
      kinds_(std::move(kinds)),
      wholes_(kinds_.size(), 0),
      leasts_(kinds_.size(), 0),
      lasts_(kinds_.size(), 0) {
    QHeaderView& header = *table_.horizontalHeader();
    header.setStretchLastSection(false);
    header.setMinimumSectionSize(16);
    header.setTextElideMode(Qt::ElideNone);
    header.setDefaultAlignment(Qt::Alignment(header.defaultAlignment() | Qt::TextWordWrap));
    for (int column = 0; column < kinds_.size(); ++column)
        header.setSectionResizeMode(column, QHeaderView::Interactive);
    table_.viewport()->installEventFilter(this);
}

void ReadingColumns::set_text_widths(int column, int whole, int least, int last) {
    wholes_[column] = whole;
    leasts_[column] = std::min(whole, least);
    lasts_[column] = last < 0 ? leasts_[column] : std::min(leasts_[column], last);
    apply();
}

void ReadingColumns::apply() {
    QHeaderView& header = *table_.horizontalHeader();
    const int count = std::min(int(kinds_.size()), header.count());
    const QFontMetrics captions = header.fontMetrics();
    // A pixel more on either side: a wrapping cell breaks a text that its room holds only in fractions of a pixel.
    const int margins = cell_margins(table_) + 2 * SLACK;
    // A caption's section: one line from `one_line` on; two lines, broken between its words, from `two_lines` up to
    // `broken_below`, past which it would break inside its second word.
    std::vector<int> one_line(count);
    std::vector<int> two_lines(count);
    std::vector<int> broken_below(count);
    std::vector<int> want(count);
    std::vector<int> least(count);
    std::vector<int> last(count);
    for (int column = 0; column < count; ++column) {
        const QString caption = table_.model()->headerData(column, Qt::Horizontal).toString();
        const int padding = std::max(0, header.sectionSizeHint(column) - captions.horizontalAdvance(caption));
        one_line[column] = captions.horizontalAdvance(caption) + padding + SLACK;
        const QString first = caption_first_line(caption);
        if (first.isEmpty()) {
            two_lines[column] = broken_below[column] = one_line[column];
        } else {
            two_lines[column] =
                std::max(captions.horizontalAdvance(first), captions.horizontalAdvance(caption.mid(first.size()))) +
                padding + SLACK;
            // The header wraps its caption in the room that the style leaves its label, which may be more than the
            // section's measure suggests.
            QStyleOptionHeader label;
            label.initFrom(&header);
            label.rect = QRect(0, 0, 1000, header.height());
            label.section = column;
            label.orientation = Qt::Horizontal;
            const int label_padding =
                label.rect.width() - header.style()->subElementRect(QStyle::SE_HeaderLabel, &label, &header).width();
            broken_below[column] =
                captions.horizontalAdvance(caption.left(first.size() + 1)) + std::min(padding, label_padding) - SLACK;
        }
        const bool fixed = kinds_[column] == Kind::Fixed;
        want[column] = fixed ? wholes_[column] : wholes_[column] + margins;
        least[column] = fixed ? wholes_[column] : leasts_[column] + margins;
        last[column] = fixed ? wholes_[column] : lasts_[column] + margins;
    }
    // The least width at or above `width` at which the caption reads, in one line or, where allowed, in two.
    const auto readable = [&](int column, int width, bool wrapped) {
        if (kinds_[column] == Kind::Fixed || width >= one_line[column]) return width;
        if (!wrapped || width >= broken_below[column]) return one_line[column];
        return std::max(width, two_lines[column]);
    };
    const int room = table_.viewport()->width();
    std::vector<int> widths(count);
    const auto total = [&] { return std::accumulate(widths.begin(), widths.end(), 0); };
    for (int column = 0; column < count; ++column) widths[column] = readable(column, want[column], false);
    if (total() > room) {
        for (int column = 0; column < count; ++column) widths[column] = readable(column, want[column], true);
    }
    // Short of room, free text gives way first, then a time goes under its date, then the names.
    for (const Kind kind : {Kind::Free, Kind::Short, Kind::Name}) {
        int excess = total() - room;
        if (excess <= 0) break;
        int available = 0;
        std::vector<int> lowest(count);
        for (int column = 0; column < count; ++column) {
            lowest[column] = readable(column, least[column], true);
            if (kinds_[column] == kind) available += std::max(0, widths[column] - lowest[column]);
        }
        if (available == 0) continue;
        const double share = std::min(1.0, double(excess) / available);
        for (int column = 0; column < count; ++column) {
            if (kinds_[column] != kind || widths[column] <= lowest[column]) continue;
            const int given = std::min(excess, int(std::ceil((widths[column] - lowest[column]) * share)));
            // A name a pixel short of its line stands in two lines as one far short of it does.
            widths[column] = kind == Kind::Name
                                 ? lowest[column]
                                 : std::max(lowest[column], readable(column, widths[column] - given, true));
            // Between two lines broken in a word and one line, it takes the widest width that still breaks well.
            if (widths[column] >= broken_below[column] && widths[column] < one_line[column])
                widths[column] = std::max(lowest[column], broken_below[column] - 1);
            excess = total() - room;
        }
    }
    // Still short, the free text falls to its last, each column alike, and then the names.
    for (const Kind kind : {Kind::Free, Kind::Name}) {
        int excess = total() - room;
        if (excess <= 0) break;
        int available = 0;
        for (int column = 0; column < count; ++column) {
            if (kinds_[column] == kind) available += std::max(0, widths[column] - readable(column, last[column], true));
        }
        const double share = available > 0 ? std::min(1.0, double(excess) / available) : 0;
        for (int column = 0; column < count && excess > 0; ++column) {
            const int lowest = readable(column, last[column], true);
            if (kinds_[column] != kind || widths[column] <= lowest) continue;
            const int given = std::min(excess, int(std::ceil((widths[column] - lowest) * share)));
            widths[column] = std::max(lowest, readable(column, widths[column] - given, true));
            excess = total() - room;
        }
    }
    // What is left over brings a name back to one line where it is enough for that, then gives the free text what it
    // can use; the rest goes to the names and the free text, as they would have it. A caption that it would break
    // inside a word takes what keeps it whole, and the rest goes on to the others.
    for (const Kind kind : {Kind::Name, Kind::Free}) {
        for (int column = 0; column < count; ++column) {
            const int needed = readable(column, want[column], true) - widths[column];
            const int spare = room - total();
            if (kinds_[column] != kind || needed <= 0 || spare <= 0 || (kind == Kind::Name && needed > spare)) continue;
            widths[column] += std::min(needed, spare);
            if (widths[column] >= broken_below[column] && widths[column] < one_line[column])
                widths[column] = std::max(least[column], broken_below[column] - 1);
        }
    }
    // Then a time goes back beside its date, and the names that are still short share what they lack.
    for (int column = 0; column < count; ++column) {
        const int needed = readable(column, want[column], true) - widths[column];
        if (kinds_[column] == Kind::Short && needed > 0 && needed <= room - total()) widths[column] += needed;
    }
    int lacking = 0;
    for (int column = 0; column < count; ++column) {
        if (kinds_[column] == Kind::Name) lacking += std::max(0, readable(column, want[column], true) - widths[column]);
    }
    if (const int spare = std::min(room - total(), lacking); spare > 0) {
        int left = spare;
        for (int column = 0; column < count && left > 0; ++column) {
            const int needed = readable(column, want[column], true) - widths[column];
            if (kinds_[column] != Kind::Name || needed <= 0) continue;
            const int given = std::min({left, needed, int(std::ceil(double(spare) * needed / lacking))});
            widths[column] += given;
            left -= given;
        }
    }
    int wanting = 0;
    for (int column = 0; column < count; ++column) {
        if (kinds_[column] == Kind::Name || kinds_[column] == Kind::Free) wanting += std::max(1, want[column]);
    }
    for (int pass = 0, spare = room - total(); spare > 0 && wanting > 0 && pass < 3; ++pass) {
        int left = spare;
        for (int column = 0; column < count && left > 0; ++column) {
            if (kinds_[column] != Kind::Name && kinds_[column] != Kind::Free) continue;
            int width =
                widths[column] + std::min(left, int(std::ceil(double(spare) * std::max(1, want[column]) / wanting)));
            if (width >= broken_below[column] && width < one_line[column]) {
                width = widths[column] + left >= one_line[column] ? one_line[column]
                                                                  : std::max(widths[column], broken_below[column] - 1);
            }
            left -= width - widths[column];
            widths[column] = width;
        }
        spare = left;
    }
    bool wrapped = false;
    for (int column = 0; column < count; ++column) {
        if (widths[column] < one_line[column] && kinds_[column] != Kind::Fixed) wrapped = true;
    }
    if (const int height = wrapped ? header.sizeHint().height() + captions.lineSpacing() : 0;
        header.minimumHeight() != height) {
        header.setMinimumHeight(height);
    }
    for (int column = 0; column < count; ++column) {
        if (header.sectionSize(column) != widths[column]) header.resizeSection(column, widths[column]);
    }
}

bool ReadingColumns::eventFilter(QObject* watched, QEvent* event) {
    const bool resized = event->type() == QEvent::Resize || event->type() == QEvent::Show;
    if (resized && watched == table_.viewport()) {
        apply();
        // The scroll area may still settle its viewport's size after the first layout, without a further event.
        QMetaObject::invokeMethod(this, &ReadingColumns::apply, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace vantelo::shell
