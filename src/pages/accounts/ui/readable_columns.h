// Column widths by what the operator has to read. Short values (ids, counts, ports, states, addresses) are always whole
// on one line; names are whole on one line where the table has room, else in two lines broken at a natural break,
// else their start and, after an ellipsis, their end; free text gives way first. Captions stay in one line and break
// only between their words where their column is narrower. A table too narrow for that in the style's type may take a
// denser one.
#pragma once

#include <QHash>
#include <QObject>
#include <QTableWidget>
#include <QTimer>

namespace vantelo::pages {

// The text in no more than two lines of `width`, broken at a natural break, else between two words; where none fits,
// the start of the text and, after an ellipsis, as much of its end as fits.
QString name_in_lines(const QFontMetrics& metrics, const QString& text, int width);
// The least width at which `name_in_lines` shows the start of the text and its distinguishing end.
int name_end_width(const QFontMetrics& metrics, const QString& text);
// The least width at which `name_in_lines` shows the text whole.
int name_width_in_two_lines(const QFontMetrics& metrics, const QString& text);
// The column's cells show `name_in_lines`, and their tool tips hold the whole.
void show_names(QAbstractItemView& view, int column);
// The column's cells show one line, and drop the end of a text that is longer.
void show_one_line(QAbstractItemView& view, int column);
// The caption in two lines broken between its words, as evenly as it goes; the caption itself where it has no break.
QString caption_in_two_lines(const QFontMetrics& metrics, const QString& caption);

class ReadableColumns : public QObject {
public:
    enum Kind {
        // At least as wide as its widest value, whatever the room.
        Whole,
        // As wide as its widest value where there is room, else down to `least`.
        Name,
        // A name that tells the rows apart: the other names give way to their ends before it does.
        KeyName,
        // Gives way first, down to its caption.
        Free,
        // As wide as a row of buttons, or as `least`, where they stand one above the other, and no width between.
        Buttons,
    };

    // `spare` takes the room that is left over.
    ReadableColumns(QTableView& table, int spare);

    // Denser types, in pixels, that the table, its header and its buttons take in turn where the style's type would
    // not keep the names whole and the free text more than a few characters.
    void try_denser_types(const QList<int>& pixels);
    // The style's type, 0, and the denser ones; and the font of each.
    QList<int> types() const;
    QFont font_of(int type) const;
    // `widest` is the width of the widest value with the cell's margins; `least` that of a name in two lines, and
    // `hard` the least that shows a name's distinguishing end; each measured in the `type`.
    void set(int column, Kind kind, int widest, int least = 0, int hard = 0, int type = 0);
    // The widths set until the next `apply` wait for it.
    void hold() { held_ = true; }
    void apply();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Column {
        Kind kind = Free;
        int widest = 0;
        int least = 0;
        int hard = 0;
    };

    struct Fit {
        QList<int> widths;
        int step = 0;
    };
    int caption_width(const QFontMetrics& metrics, int column, bool two_lines) const;
    Fit fit(int type) const;
    void show_type(int type);

    QTableView& table_;
    int spare_;
    // By type.
    QHash<int, QHash<int, Column>> columns_;
    QList<int> denser_;
    int type_ = 0;
    mutable QFont style_font_;
    mutable bool style_font_known_ = false;
    QString style_sheet_;
    bool applying_ = false;
    bool held_ = false;
    QStringList captions_;
    // As the table was made, with its captions in one line.
    int header_height_ = 0;
    QTimer settle_;
};

// What the cells of a column need, with their margins: the widest in one line, the widest in two lines, and the
// widest end that must show.
struct ColumnMeasure {
    int widest = 0;
    int least = 0;
    int hard = 0;
};
using ColumnMeasures = QHash<int, ColumnMeasure>;
// The columns' measures; in `whole_parts`, a cell's parts between `separator`s are each whole, as a date and its time.
ColumnMeasures measure_columns(const QTableWidget& table, const QList<int>& columns, const QList<int>& whole_parts = {},
                               const QString& separator = " ");
// The width beside a cell's text: its padding and the text's margins.
int cell_margins(const QAbstractItemView& view);
// The table's columns fitted to what they show; they change with the table's width and scroll no more sideways.
ReadableColumns& fit_readable_columns(QTableWidget& table, int spare);

}  // namespace vantelo::pages
