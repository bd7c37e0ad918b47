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
#include <vector>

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
// The column's cells show a path too long for them with its start, an ellipsis and as many of its last parts as fit,
// as "/tmp/…/任务表格目录"; one whose last part alone does not fit keeps its start and as much of its end as fits, as
// "/tmp/…表格目录", or in less room more than a letter of either, as "/tmp…目录"; one too long for even that drops its
// middle.
void elide_path(QAbstractItemView& view, int column);
QString elided_path(const QFontMetricsF& metrics, const QString& path, qreal width);
// The least that `elide_path` shows of the path whole: its start and its last part.
QString path_ends(const QString& path);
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

// Widths by what the operator has to read, in a table that must fit its width without scrolling sideways. A short
// value (a number, a state, a time) is never cut, only a time may stand under its date; a name keeps its whole width
// while there is room; free text gives way first; spare width goes to the names and the free text. Short of room, the
// captions stand in two lines, broken only between their words.
class ReadingColumns : public QObject {
public:
    enum class Kind { Fixed, Short, Name, Free };
    ReadingColumns(QTableView& table, QList<Kind> kinds);

    // Widths of the column's text, without the cell's padding: `whole` shows every cell of it on one line, `least` is
    // what it falls to, shown in the lines of its row, where the room is short. A fixed column takes `whole` as its
    // width. Free text whose `least` still shows it whole, such as a name in two lines, falls further, to `last`, only
    // where the room is short even once the names have given way; a name falls to its `last`, as its start and its
    // end, only where that is not enough.
    void set_text_widths(int column, int whole, int least, int last = -1);
    void apply();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView& table_;
    QList<Kind> kinds_;
    std::vector<int> wholes_;
    std::vector<int> leasts_;
    std::vector<int> lasts_;
};
// The widest of the texts on one line.
int widest_text(const QFontMetrics& metrics, const QStringList& texts);
// The widest on one line of the column's texts as the view holds them now, or of their parts between `separator`s.
int widest_in_column(const QTableView& table, int column, const QString& separator = {});
// The least width at which each of the column's texts stands in no more than that many lines.
int widest_in_lines(const QTableView& table, int column, int lines);
// The room for a cell's text, inside the style's padding and margins.
QRect cell_text_room(const QStyleOptionViewItem& option);
// The line of a caption before its break between two words, empty where it has none: after a mark such as "＋", or in
// the middle of four or five characters, as a caption of two words of two or three characters.
QString caption_first_line(const QString& caption);

}  // namespace vantelo::shell
