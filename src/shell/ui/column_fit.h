// Column widths that follow the table's width: a table narrower than its columns' preferred widths takes the width
// from the columns that can do with less, down to a floor, rather than scroll sideways. Cells elide what no longer
// fits, and their tool tips hold the whole text.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace vantelo::shell {

class ColumnFit : public QObject {
public:
    // `kept` keep their width whatever the room; `spare` takes whatever room is left over.
    ColumnFit(QTableView& table, QList<int> widths, QSet<int> kept, int spare, int least = 64);

    // While off, the table's own resize modes rule and the widths are left alone.
    void set_active(bool active);
    bool active() const { return active_; }
    void set_width(int column, int width);
    // Below this it shrinks no further while there is room, as a name that should stay whole; where room is short,
    // the floors set first are met first.
    void set_floor(int column, int width);
    // Below this it never shrinks, room or not.
    void set_least(int column, int width);
    // Short of room, the captions break into two lines before the first `held_floors` floors set by hand are denied,
    // the header grows to hold them, and the later floors give way to the columns that share the rest.
    void wrap_captions(int held_floors = 1);
    void apply();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView& table_;
    QList<int> widths_;
    QSet<int> kept_;
    int spare_;
    int least_;
    QList<std::pair<int, int>> floors_;
    QHash<int, int> leasts_;
    bool active_ = true;
    bool wraps_captions_ = false;
    int held_floors_ = 1;
    bool queued_ = false;
};

// The column's cells show one line that drops the middle of a text too long for them, as a path keeps its drive and
// its file name.
void elide_in_middle(QAbstractItemView& view, int column);
// What a cell keeps beside its text, for the options of its view: the item's padding and the style's margins.
int text_margins(QStyleOptionViewItem option);
// Enough for the start and the end of a name, elided in the middle, beside `margins`.
int name_least(const QWidget& view, int margins);
// The column's cells show a list whose parts are joined by `separator` in as many lines as they hold, breaking only
// between the parts, so that each part, such as a name, stays whole.
void break_between(QAbstractItemView& view, int column, const QString& separator);
// The column's cells wrap their text over the lines they hold, and drop the middle of a text that needs more.
void wrap_eliding_middle(QAbstractItemView& view, int column);
// The least width at which the text wraps into no more than that many lines.
int width_in_lines(const QFontMetrics& metrics, const QString& text, int lines);
// The column's cells wrap their text at its blanks, also in a view that wraps no other.
void wrap_column(QAbstractItemView& view, int column);

}  // namespace vantelo::shell
