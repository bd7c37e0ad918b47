// Finds, adds and empties the cells of a worksheet, and writes its rows in the order the format demands.
#pragma once

#include <QByteArray>
#include <functional>
#include <map>
#include <span>

#include "xlsx/cell.h"
#include "xlsx/detail/deflate.h"
#include "xlsx/detail/xml.h"

namespace vantelo::xlsx::detail {

class ValueReader;

// A row that the file holds stays its element, so that what no edit touches is saved as it came. A row that the
// program adds is kept as plain values and written out in one pass, which keeps a generated sheet of many thousand
// rows from costing a tree of elements. The texts of added cells are kept once for the grid: a generated sheet's
// columns mostly repeat their texts.
class CellGrid {
public:
    // Checks every address, and writes those that the file leaves implied. Throws FormatError.
    explicit CellGrid(Node worksheet);
    CellGrid(const CellGrid&) = delete;
    CellGrid& operator=(const CellGrid&) = delete;

    Node worksheet() const { return data_.parent(); }

    // The rows that have cells, ascending. A cell counts even when it is only styled.
    std::vector<int> row_numbers() const;
    // The last of them, 0 when there is none.
    int last_row() const;
    // Those of the row that hold a value, by column from left to right.
    std::vector<std::pair<int, CellValue>> values(int row, const ValueReader& reader) const;
    CellValue value(Address address, const ValueReader& reader) const;

    // An empty text empties the cell and adds none.
    void set_text(Address address, const QString& text);
    // The same for each cell of the row from column 1 on; a null entry leaves its cell as it is.
    void set_texts(int row, std::span<const QString* const> texts);
    // Removes value and formula; the style stays.
    void clear_row(int row, int last_column);
    void delete_rows_after(int row);

    // Of every cell that the row has, by column from left to right.
    std::vector<std::pair<int, unsigned>> styles(int row) const;
    // Adds the cell when the row lacks it.
    void set_style(Address address, unsigned style);
    // Of every cell that the row has, in turn.
    void restyle_row(int row, const std::function<unsigned(unsigned)>& restyle);
    void unstyle_row(int row, int last_column);

    // The whole part, with the sheet's note of its used range brought up to date, deflated as the archive stores it.
    DeflatedContent to_deflated_xml();

private:
    // Of a row that the file held.
    struct Element {
        int column;
        Node node;
    };
    // Of a row that was added.
    struct Value {
        int column;
        unsigned style = 0;
        // Into texts_; NO_TEXT for an empty cell.
        unsigned text = NO_TEXT;
    };
    static constexpr unsigned NO_TEXT = 0;
    // A text as the part holds it, with the format's escapes and XML's entities, in text_bytes_: a text is escaped
    // once, however many cells show it.
    struct Text {
        qsizetype start = 0;
        int size = 0;
        // Leading or trailing blanks, or lines.
        bool keeps_spaces = false;
        bool has_entities = false;
    };
    struct Row {
        // Empty for an added row.
        Node node;
        std::vector<Element> elements;
        std::vector<Value> values;

        bool empty() const { return elements.empty() && values.empty(); }
        int last_column() const;
    };
    using Rows = std::map<int, Row>;

    const Row* find_row(int row) const;
    Row& ensure_row(int row);
    static Node find_element(const Row& row, int column);
    Node ensure_element(Row& row, Address address);
    static Value* find_value(Row& row, int column);
    Value& ensure_value(Row& row, int column);
    CellValue value_of(const Value& value) const;

    void empty_element(Node cell);
    void unshare_formula(Node formula);
    void write_added_rows(QByteArray& xml, Rows::const_iterator first, Rows::const_iterator end) const;

    // The text that a column was last given: rows of a task mostly repeat their column's.
    struct LastText {
        QString text;
        unsigned stored = NO_TEXT;
    };
    unsigned stored_text(int column, const QString& text);
    // A cell of an added row; an empty text empties a value that the cell has.
    void set_value_text(Row& row, int column, const QString& text);

    Node data_;
    std::vector<Text> texts_;
    QByteArray text_bytes_;
    std::vector<LastText> last_texts_;
    size_t last_values_count_ = 0;
    Rows rows_;
    Rows::iterator last_used_ = rows_.end();
};

}  // namespace vantelo::xlsx::detail
