#include "pages/accounts/ui/readable_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"

namespace vantelo::pages {

using shell::name_breaks;
using shell::word_breaks;

namespace {

// Qt elides a line that is wider than its room by a fraction of a pixel.
constexpr int SLACK = 1;
const QString ELLIPSIS = "…";

bool is_han(QChar c) {
    return c.script() == QChar::Script_Han;
}

// Without the blanks at either end, that a line break swallows.
int line_width(const QFontMetrics& metrics, const QString& line) {
    return metrics.horizontalAdvance(line.trimmed());
}

// The break at which both lines are narrowest, with the width of the wider line; -1 when there is no break.
std::pair<int, int> evenest_break(const QFontMetrics& metrics, const QString& text, const QList<int>& breaks) {
    int best = -1;
    int best_width = 0;
    for (const int at : breaks) {
        const int width = std::max(line_width(metrics, text.left(at)), line_width(metrics, text.mid(at)));
        if (best < 0 || width <= best_width) {
            best = at;
            best_width = width;
        }
    }
    return {best, best_width};
}

// Names in the lines that the cell holds, or free text in one line.
class CellLines : public QStyledItemDelegate {
public:
    CellLines(QObject* parent, bool names) : QStyledItemDelegate(parent), names_(names) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features.setFlag(QStyleOptionViewItem::WrapText, false);
        option->textElideMode = names_ ? Qt::ElideNone : Qt::ElideRight;
        if (!names_) return;
        const int width = shell::cell_text_room(*option).width();
        if (option->fontMetrics.lineSpacing() * 2 > option->rect.height()) {
            option->text = option->fontMetrics.elidedText(option->text, Qt::ElideMiddle, width - SLACK);
        } else {
            option->text = name_in_lines(option->fontMetrics, option->text, width);
        }
    }

private:
    bool names_;
};

}  // namespace

QString name_in_lines(const QFontMetrics& metrics, const QString& text, int width) {
    const int room = width - SLACK;
    if (metrics.horizontalAdvance(text) <= room) return text;
    // At a mark, a number or a place where one is in reach, else between two words.
    for (const QList<int>& breaks : {name_breaks(text), word_breaks(text)}) {
        if (const auto [at, widest] = evenest_break(metrics, text, breaks); at > 0 && widest <= room)
            return text.left(at).trimmed() + QChar(QChar::LineSeparator) + text.mid(at).trimmed();
    }
    // The end after a break stays whole in the second line, and the first shows as much of the start as it holds.
    for (const int at : name_breaks(text)) {
        if (line_width(metrics, text.mid(at)) > room) continue;
        return metrics.elidedText(text.left(at).trimmed(), Qt::ElideRight, room) + QChar(QChar::LineSeparator) +
               text.mid(at).trimmed();
    }
    // Some of the middle is dropped, and the ellipsis says so.
    int end = 0;
    while (end + 1 < text.size() && metrics.horizontalAdvance(ELLIPSIS + text.right(end + 1)) <= room) ++end;
    int start = 0;
    while (start + end + 1 < text.size() && metrics.horizontalAdvance(text.left(start + 1)) <= room) ++start;
    return text.left(start) + QChar(QChar::LineSeparator) + ELLIPSIS + text.right(end);
}

int name_end_width(const QFontMetrics& metrics, const QString& text) {
    const QList<int> breaks = name_breaks(text);
    const int last = breaks.isEmpty() ? 0 : metrics.horizontalAdvance(text.mid(breaks.back()).trimmed());
    const int end = metrics.horizontalAdvance(ELLIPSIS + text.right(2));
    const int start = metrics.horizontalAdvance(text.left(2) + ELLIPSIS);
    return std::max(last > 0 ? std::min(last, end) : end, start) + SLACK;
}

int name_width_in_two_lines(const QFontMetrics& metrics, const QString& text) {
    const int whole = metrics.horizontalAdvance(text);
    const auto [at, widest] = evenest_break(metrics, text, word_breaks(text));
    return (at > 0 ? std::min(whole, widest) : whole) + SLACK;
}

void show_names(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new CellLines(&view, true));
}

void show_one_line(QAbstractItemView& view, int column) {
    view.setItemDelegateForColumn(column, new CellLines(&view, false));
}

QString caption_in_two_lines(const QFontMetrics& metrics, const QString& caption) {
    // A caption's words are two characters long.
    QList<int> breaks = name_breaks(caption);
    for (int start = 0; start < caption.size();) {
        int end = start;
        while (end < caption.size() && is_han(caption[end])) ++end;
        if (end - start >= 4 && (end - start) % 2 == 0) {
            for (int at = start + 2; at < end; at += 2) breaks << at;
        }
        start = std::max(end, start + 1);
    }
    const auto [at, widest] = evenest_break(metrics, caption, breaks);
    return at > 0 ? caption.left(at) + "\n" + caption.mid(at) : caption;
}

ReadableColumns::ReadableColumns(QTableView& table, int spare) : QObject(&table), table_(table), spare_(spare) {
    for (int column = 0; column < table_.model()->columnCount(); ++column)
        captions_ << table_.model()->headerData(column, Qt::Horizontal).toString();
    table_.viewport()->installEventFilter(this);
    header_height_ = table_.horizontalHeader()->minimumHeight();
    // The scroll area may still settle its viewport's size after a layout, without a further event.
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, &ReadableColumns::apply);
}

void ReadableColumns::try_denser_types(const QList<int>& pixels) {
    denser_ = pixels;
    style_sheet_ = table_.styleSheet();
}

QList<int> ReadableColumns::types() const {
    return QList<int>{0} + denser_;
}

QFont ReadableColumns::font_of(int type) const {
    // Once denser, the table's font is no longer the style's.
    if (!style_font_known_) {
        table_.ensurePolished();
        style_font_ = table_.font();
        style_font_known_ = true;
    }
    QFont font = style_font_;
    if (type > 0) font.setPixelSize(type);
    return font;
}

void ReadableColumns::set(int column, Kind kind, int widest, int least, int hard, int type) {
    columns_[type][column] = {kind, widest, least, hard};
    if (!held_) apply();
}

int ReadableColumns::caption_width(const QFontMetrics& metrics, int column, bool two_lines) const {
    const QHeaderView& header = *table_.horizontalHeader();
    const auto widest_line = [&](const QString& text) {
        int widest = 0;
        for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    };
    // Beside the room that the style gives the caption's text in its section.
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.rect = QRect(0, 0, 1000, header.height());
    option.section = column;
    option.orientation = Qt::Horizontal;
    // And never less than a few pixels on either side, so that a caption does not touch its neighbour.
    constexpr int LEAST_PADDING = 8;
    const int padding =
        std::max(LEAST_PADDING, option.rect.width() -
                                    header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header).width()) +
        2 * SLACK;
    const QString caption = captions_.value(column);
    return widest_line(two_lines ? caption_in_two_lines(metrics, caption) : caption) + padding;
}

ReadableColumns::Fit ReadableColumns::fit(int type) const {
    const int room = table_.viewport()->width();
    const int count = int(captions_.size());
    const QFontMetrics metrics(font_of(type));
    const QHash<int, Column> columns = columns_.value(type);
    // Free text keeps a few characters while the names can give way.
    const int few = metrics.horizontalAdvance("国国国国…") + cell_margins(table_);
    // The widths at each step of giving way: free text down to a few characters first, then the captions that are
    // wider than their column's values into two lines, then the names down to two lines, then the names that tell the
    // rows apart, then free text down to its caption, then the other names down to their ends, then those that tell
    // the rows apart. Buttons stand in a row, or one above the other, whatever the step.
    constexpr int STEPS = 8;
    const auto steps_with = [&](bool stacked) {
        std::array<QList<int>, STEPS> steps;
        for (int column = 0; column < count; ++column) {
            const Column spec = columns.value(column);
            const int two_lines = caption_width(metrics, column, true);
            const int preferred = std::max(spec.widest, caption_width(metrics, column, false));
            const int broken = std::max(spec.widest, two_lines);
            const int least = std::max(std::min(spec.least, broken), two_lines);
            const int hard = std::clamp(spec.hard, two_lines, least);
            const int shortened = std::max(std::min(few, preferred), two_lines);
            std::array<int, STEPS> widths{};
            switch (spec.kind) {
                case Whole:
                    widths = {preferred, preferred, broken, broken, broken, broken, broken, broken};
                    break;
                case Name:
                    widths = {preferred, preferred, broken, least, least, least, hard, hard};
                    break;
                case KeyName:
                    widths = {preferred, preferred, broken, broken, least, least, least, hard};
                    break;
                case Free:
                    widths = {preferred, shortened, shortened, shortened, shortened, two_lines, two_lines, two_lines};
                    break;
                case Buttons:
                    widths.fill(stacked ? std::max(spec.least, two_lines) : preferred);
                    break;
            }
            for (int step = 0; step < STEPS; ++step) steps[step] << widths[step];
        }
        return steps;
    };
    const auto total = [](const QList<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
    // The widths that fit the room, between two steps, with the step that they reach.
    const auto fitted = [&](const std::array<QList<int>, STEPS>& steps) -> Fit {
        for (int step = 0; step < STEPS; ++step) {
            if (total(steps[step]) > room) continue;
            QList<int> widths = steps[step];
            if (step == 0) return {widths, 0};
            // Between this step and the one before, each column in proportion to what it gave way.
            const QList<int>& wider = steps[step - 1];
            const double part = double(room - total(widths)) / (total(wider) - total(widths));
            for (int column = 0; column < count; ++column)
                widths[column] += int((wider[column] - widths[column]) * part);
            return {widths, step};
        }
        return {steps.back(), STEPS};
    };
    // The buttons stand in a row while the names that tell the rows apart are whole on one line, and else one above
    // the other.
    Fit fit = fitted(steps_with(false));
    if (fit.step > 3) fit = fitted(steps_with(true));
    if (const int used = total(fit.widths); room > used && spare_ >= 0 && spare_ < count)
        fit.widths[spare_] += room - used;
    return fit;
}

void ReadableColumns::show_type(int type) {
    if (type == type_) return;
    type_ = type;
    // The style's type is named as well: a style sheet that loses its size does not give the style's back.
    const QFont font = font_of(type);
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    table_.setStyleSheet(
        style_sheet_ +
        QString(" QTableView, QHeaderView, QHeaderView::section, QPushButton { font-size: %1px; }").arg(pixels));
}

void ReadableColumns::apply() {
    held_ = false;
    QHeaderView& header = *table_.horizontalHeader();
    const int count = int(captions_.size());
    if (applying_ || table_.viewport()->width() <= 0 || header.count() < count) return;
    const QScopedValueRollback applying(applying_, true);
    // The style's type where the names stay whole and free text keeps a few characters, else the first denser type
    // that does so, else the first that keeps the names whole, else the densest.
    QList<std::pair<int, Fit>> fits;
    for (const int type : types()) {
        if (columns_.contains(type)) fits.append({type, fit(type)});
    }
    if (fits.isEmpty()) return;
    std::optional<std::pair<int, Fit>> chosen;
    for (const int most_step : {4, 5}) {
        for (const auto& candidate : fits) {
            if (!chosen && candidate.second.step <= most_step) chosen = candidate;
        }
    }
    if (!chosen) chosen = fits.back();
    const auto& [type, fitted] = *chosen;
    const QList<int>& widths = fitted.widths;
    show_type(type);
    const QFontMetrics metrics(font_of(type));

    bool broken = false;
    for (int column = 0; column < count; ++column) {
        if (header.sectionSize(column) != widths[column]) header.resizeSection(column, widths[column]);
        const bool two_lines = widths[column] < caption_width(metrics, column, false);
        const QString caption = two_lines ? caption_in_two_lines(metrics, captions_[column]) : captions_[column];
        broken = broken || caption.contains('\n');
        if (table_.model()->headerData(column, Qt::Horizontal).toString() != caption)
            table_.model()->setHeaderData(column, Qt::Horizontal, caption);
    }
    // The style's padding above and below, as in a header of one line.
    header.setMinimumHeight(broken ? std::max(header_height_, 2 * metrics.lineSpacing() + 24) : header_height_);
}

ColumnMeasures measure_columns(const QTableWidget& table, const QList<int>& columns, const QList<int>& whole_parts,
                               const QString& separator) {
    const QFontMetrics metrics = table.fontMetrics();
    const int margins = cell_margins(table);
    ColumnMeasures measures;
    for (const int column : columns) {
        ColumnMeasure& measure = measures[column];
        for (int row = 0; row < table.rowCount(); ++row) {
            const QTableWidgetItem* cell = table.item(row, column);
            const QString text = cell ? cell->text() : QString();
            measure.widest = std::max(measure.widest, metrics.horizontalAdvance(text) + margins);
            measure.least = std::max(measure.least, name_width_in_two_lines(metrics, text) + margins);
            int hard = name_end_width(metrics, text);
            if (whole_parts.contains(column)) {
                hard = 0;
                for (const QString& part : text.split(separator))
                    hard = std::max(hard, metrics.horizontalAdvance(part.trimmed()));
            }
            measure.hard = std::max(measure.hard, hard + margins);
        }
    }
    return measures;
}

int cell_margins(const QAbstractItemView& view) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 1000, 100);
    option.features = QStyleOptionViewItem::HasDisplay;
    // As wide as the cell, so that the text has all of its room.
    option.text = QString("国").repeated(100);
    // Qt measures the text in fractions of a pixel, and elides a text that its room holds to the pixel.
    return option.rect.width() - shell::cell_text_room(option).width() + 2 * SLACK;
}

ReadableColumns& fit_readable_columns(QTableWidget& table, int spare) {
    table.verticalHeader()->hide();
    table.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table.horizontalHeader()->setMinimumSectionSize(24);
    return *new ReadableColumns(table, spare);
}

bool ReadableColumns::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == table_.viewport()) {
        apply();
        settle_.start();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vantelo::pages
