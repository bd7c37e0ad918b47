#include "shell/ui/column_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <numeric>

namespace vantelo::shell {
namespace {

// A caption's room on either side within its section.
constexpr int CAPTION_PADDING = 12;

class MiddleElision : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
        option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

}  // namespace

void elide_in_middle(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new MiddleElision(&view));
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
    floors_[column] = width;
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
    int needed = 0;
    for (int column = 0; column < widths_.size(); ++column) {
        const QString caption = table_.model()->headerData(column, Qt::Horizontal).toString();
        floors << std::min(widths_[column], std::max(least_, metrics.horizontalAdvance(caption) + CAPTION_PADDING));
        needed += kept_.contains(column) ? widths_[column] : floors.back();
    }
    for (auto wish = floors_.cbegin(); wish != floors_.cend(); ++wish) {
        const int column = wish.key();
        if (column >= floors.size() || kept_.contains(column)) continue;
        const int raised =
            std::clamp(room - needed, 0, std::max(0, std::min(wish.value(), widths_[column]) - floors[column]));
        floors[column] += raised;
        needed += raised;
    }
    // The shrinkable columns give up width in proportion to what they would have; those that reach their floor stay
    // there and the others share the rest.
    QList<int> widths = widths_;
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
