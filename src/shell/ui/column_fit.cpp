#include "shell/ui/column_fit.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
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
