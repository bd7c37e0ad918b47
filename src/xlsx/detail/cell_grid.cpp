#include "xlsx/detail/cell_grid.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/random.h"
#include "xlsx/detail/formula.h"
#include "xlsx/detail/value_reader.h"

namespace vantelo::xlsx::detail {
namespace {

template <typename Entries>
auto at_column(Entries& entries, int column) {
    return std::ranges::lower_bound(entries, column, {}, &std::remove_cvref_t<Entries>::value_type::column);
}

// Rows are mostly reached one after the other, and a row that is not there yet mostly lies past the last one.
template <typename Rows, typename Iterator>
auto locate_row(Rows& rows, Iterator last_used, int number) -> decltype(rows.find(number)) {
    if (last_used != rows.end() && last_used->first == number) return last_used;
    if (rows.empty() || std::prev(rows.end())->first < number) return rows.end();
    return rows.find(number);
}

bool keeps_spaces(const QString& text) {
    return text.front().isSpace() || text.back().isSpace() || text.contains('\n');
}

void require_in_sheet(Address address) {
    if (address.row < 1 || address.row > MAX_ROW || address.column < 1 || address.column > MAX_COLUMN) {
        throw ValueError("内容超出了表格允许的行数或列数。");
    }
}

// The tags with the prefix of the sheet's data.
std::string fmt_tags(std::string_view pattern, Node data) {
    const std::string prefix = name_under(data, "");
    std::string tags;
    for (size_t at = 0; at < pattern.size(); ++at) {
        if (pattern.substr(at, 3) == "{0}") {
            tags += prefix;
            at += 2;
        } else {
            tags += pattern[at];
        }
    }
    return tags;
}

constexpr std::array<std::pair<char, std::string_view>, 3> ENTITIES = {{{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}}};

// The text is UTF-8 that has no characters which XML forbids. Returns whether it had any that XML spells otherwise.
bool escape_entities(QByteArray& text, qsizetype from) {
    const auto plain = [](char unit) { return unit != '&' && unit != '<' && unit != '>'; };
    if (std::all_of(text.cbegin() + from, text.cend(), plain)) return false;
    const QByteArray original = text.mid(static_cast<int>(from));
    text.truncate(static_cast<int>(from));
    for (const char unit : original) {
        const auto entity = std::ranges::find(ENTITIES, unit, &std::pair<char, std::string_view>::first);
        if (entity == ENTITIES.end()) {
            text.append(unit);
        } else {
            text.append(entity->second.data(), static_cast<int>(entity->second.size()));
        }
    }
    return true;
}

QByteArray unescape_entities(QByteArray text) {
    // The ampersand last, so that a text that itself read "&lt;" stays so.
    for (const auto& [unit, entity] : {ENTITIES[1], ENTITIES[2], ENTITIES[0]}) {
        text.replace(QByteArray::fromRawData(entity.data(), static_cast<int>(entity.size())), QByteArray(1, unit));
    }
    return text;
}

}  // namespace

int CellGrid::Row::last_column() const {
    return std::max(elements.empty() ? 0 : elements.back().column, values.empty() ? 0 : values.back().column);
}

CellGrid::CellGrid(Node worksheet) : data_(child(worksheet, "sheetData")), texts_(1) {
    if (!data_) throw FormatError("当前工作表不是数据表");
    int number = 0;
    for (Node node : children(data_, "row")) {
        if (!node.attribute("r")) set_attribute(node, "r", number + 1);
        number = node.attribute("r").as_int();
        if (number < 1 || number > MAX_ROW || rows_.contains(number)) throw FormatError("行号无效");
        Row& row = rows_.emplace_hint(rows_.end(), number, Row())->second;
        row.node = node;
        // Counted first, so that the list is taken once.
        row.elements.reserve(static_cast<size_t>(std::distance(node.begin(), node.end())));
        int previous = 0;
        for (Node cell = node.first_child(), next; cell; cell = next) {
            next = cell.next_sibling();
            if (!is_named(cell, "c")) {
                node.remove_child(cell);
                continue;
            }
            // The address comes first in nearly every file.
            pugi::xml_attribute named = cell.first_attribute();
            if (std::string_view(named.name()) != "r") named = cell.attribute("r");
            if (!named) {
                named = cell.append_attribute("r");
                named.set_value(Address{number, previous + 1}.text().c_str());
            }
            const Address address = Address::parse(named.value());
            if (address.row != number || address.column <= previous) throw FormatError("单元格的顺序错乱");
            previous = address.column;
            row.elements.push_back({address.column, cell});
        }
    }
}

std::vector<int> CellGrid::row_numbers() const {
    std::vector<int> numbers;
    for (const auto& [number, row] : rows_) {
        if (!row.empty()) numbers.push_back(number);
    }
    return numbers;
}

int CellGrid::last_row() const {
    const auto last =
        std::find_if(rows_.crbegin(), rows_.crend(), [](const auto& entry) { return !entry.second.empty(); });
    return last == rows_.crend() ? 0 : last->first;
}

std::vector<std::pair<int, CellValue>> CellGrid::values(int number, const ValueReader& reader) const {
    std::vector<std::pair<int, CellValue>> filled;
    const Row* row = find_row(number);
    if (!row) return filled;
    filled.reserve(row->elements.size() + row->values.size());
    for (const Element& element : row->elements) {
        CellValue value = reader.read(element.node, element.column);
        if (!std::holds_alternative<std::monostate>(value)) filled.emplace_back(element.column, std::move(value));
    }
    for (const Value& value : row->values) {
        if (value.text != NO_TEXT) filled.emplace_back(value.column, value_of(value));
    }
    return filled;
}

CellValue CellGrid::value(Address address, const ValueReader& reader) const {
    const Row* row = find_row(address.row);
    if (!row) return {};
    if (row->node) return reader.read(find_element(*row, address.column), address.column);
    const auto value = at_column(row->values, address.column);
    return value == row->values.end() || value->column != address.column ? CellValue() : value_of(*value);
}

void CellGrid::set_text(Address address, const QString& text) {
    if (text.isEmpty()) {
        const auto found = locate_row(rows_, last_used_, address.row);
        if (found == rows_.end()) return;
        if (found->second.node) {
            empty_element(find_element(found->second, address.column));
        } else {
            set_value_text(found->second, address.column, text);
        }
        return;
    }
    require_in_sheet(address);
    Row& row = ensure_row(address.row);
    if (row.node) {
        const Node cell = ensure_element(row, address);
        empty_element(cell);
        set_attribute(cell, "t", "inlineStr");
        const Node content = append(append(cell, "is"), "t");
        if (keeps_spaces(text)) set_attribute(content, "xml:space", "preserve");
        content.text() = escape_text(text).constData();
        return;
    }
    set_value_text(row, address.column, text);
}

void CellGrid::set_texts(int number, std::span<const QString* const> texts) {
    const auto found = locate_row(rows_, last_used_, number);
    if (found != rows_.end() && found->second.node) {
        for (size_t at = 0; at < texts.size(); ++at) {
            if (texts[at]) set_text({number, static_cast<int>(at) + 1}, *texts[at]);
        }
        return;
    }
    // An added row, or none yet: the row is found once for all its cells.
    Row* row = found == rows_.end() ? nullptr : &found->second;
    for (size_t at = 0; at < texts.size(); ++at) {
        const QString* text = texts[at];
        if (!text) continue;
        if (!row) {
            if (text->isEmpty()) continue;
            require_in_sheet({number, static_cast<int>(texts.size())});
            row = &ensure_row(number);
        }
        set_value_text(*row, static_cast<int>(at) + 1, *text);
    }
}

void CellGrid::set_value_text(Row& row, int column, const QString& text) {
    if (text.isEmpty()) {
        if (Value* value = find_value(row, column)) value->text = NO_TEXT;
        return;
    }
    const unsigned stored = stored_text(column, text);
    ensure_value(row, column).text = stored;
}

// A text that differs from its column's last one is stored anew, so that a cell never changes what another shows.
unsigned CellGrid::stored_text(int column, const QString& text) {
    if (static_cast<size_t>(column) > last_texts_.size()) last_texts_.resize(column);
    LastText& last = last_texts_[column - 1];
    if (last.stored != NO_TEXT && last.text == text) return last.stored;
    const qsizetype start = text_bytes_.size();
    append_escaped_text(text_bytes_, text);
    const bool has_entities = escape_entities(text_bytes_, start);
    texts_.push_back({start, static_cast<int>(text_bytes_.size() - start), keeps_spaces(text), has_entities});
    last.text = text;
    last.stored = static_cast<unsigned>(texts_.size() - 1);
    return last.stored;
}

void CellGrid::clear_row(int number, int last_column) {
    const auto found = locate_row(rows_, last_used_, number);
    if (found == rows_.end()) return;
    for (const Element& element : found->second.elements) {
        if (element.column <= last_column) empty_element(element.node);
    }
    for (Value& value : found->second.values) {
        if (value.column <= last_column) value.text = NO_TEXT;
    }
}

void CellGrid::delete_rows_after(int number) {
    last_used_ = rows_.end();
    for (auto next = rows_.upper_bound(number); next != rows_.end(); next = rows_.erase(next)) {
        if (next->second.node) data_.remove_child(next->second.node);
    }
}

std::vector<std::pair<int, unsigned>> CellGrid::styles(int number) const {
    std::vector<std::pair<int, unsigned>> found;
    const Row* row = find_row(number);
    if (!row) return found;
    for (const Element& element : row->elements) {
        found.emplace_back(element.column, element.node.attribute("s").as_uint());
    }
    for (const Value& value : row->values) found.emplace_back(value.column, value.style);
    return found;
}

void CellGrid::set_style(Address address, unsigned style) {
    require_in_sheet(address);
    Row& row = ensure_row(address.row);
    if (row.node) {
        set_attribute(ensure_element(row, address), "s", style);
    } else {
        ensure_value(row, address.column).style = style;
    }
}

void CellGrid::restyle_row(int number, const std::function<unsigned(unsigned)>& restyle) {
    const auto found = locate_row(rows_, last_used_, number);
    if (found == rows_.end()) return;
    for (const Element& element : found->second.elements) {
        set_attribute(element.node, "s", restyle(element.node.attribute("s").as_uint()));
    }
    for (Value& value : found->second.values) value.style = restyle(value.style);
}

void CellGrid::unstyle_row(int number, int last_column) {
    const auto found = locate_row(rows_, last_used_, number);
    if (found == rows_.end()) return;
    for (Element& element : found->second.elements) {
        if (element.column <= last_column) element.node.remove_attribute("s");
    }
    for (Value& value : found->second.values) {
        if (value.column <= last_column) value.style = 0;
    }
}

const CellGrid::Row* CellGrid::find_row(int number) const {
    const auto found = locate_row(rows_, last_used_, number);
    return found == rows_.end() ? nullptr : &found->second;
}

// Rows are mostly written one after the other, cell by cell.
CellGrid::Row& CellGrid::ensure_row(int number) {
    if (last_used_ != rows_.end() && last_used_->first == number) return last_used_->second;
    // The next row mostly goes past the last one, or else right after the last one used. The end is the hint in the
    // first case, as the step past the last row would climb the whole tree.
    auto hint = rows_.end();
    if (last_used_ != rows_.end() && std::prev(rows_.end())->first > number) hint = std::next(last_used_);
    last_used_ = rows_.try_emplace(hint, number);
    return last_used_->second;
}

Node CellGrid::find_element(const Row& row, int column) {
    const auto element = at_column(row.elements, column);
    return element == row.elements.end() || element->column != column ? Node() : element->node;
}

Node CellGrid::ensure_element(Row& row, Address address) {
    const auto next = at_column(row.elements, address.column);
    if (next != row.elements.end() && next->column == address.column) return next->node;
    row.node.remove_attribute("spans");
    const Node added = next == row.elements.begin()
                           ? prepend(row.node, "c")
                           : row.node.insert_child_after(std::prev(next)->node.name(), std::prev(next)->node);
    set_attribute(added, "r", address.text().c_str());
    row.elements.insert(next, {address.column, added});
    return added;
}

CellGrid::Value* CellGrid::find_value(Row& row, int column) {
    const auto value = at_column(row.values, column);
    return value == row.values.end() || value->column != column ? nullptr : &*value;
}

CellGrid::Value& CellGrid::ensure_value(Row& row, int column) {
    // Added rows mostly have as many cells as the one before.
    if (row.values.capacity() == 0) row.values.reserve(last_values_count_);
    if (row.values.empty() || row.values.back().column < column) {
        Value& added = row.values.emplace_back(Value{.column = column});
        last_values_count_ = row.values.size();
        return added;
    }
    const auto next = at_column(row.values, column);
    if (next != row.values.end() && next->column == column) return *next;
    Value& added = *row.values.insert(next, {.column = column});
    last_values_count_ = row.values.size();
    return added;
}

CellValue CellGrid::value_of(const Value& value) const {
    if (value.text == NO_TEXT) return {};
    const Text& text = texts_[value.text];
    const std::string_view stored(text_bytes_.constData() + text.start, static_cast<size_t>(text.size));
    if (!text.has_entities) return unescape_text(stored);
    const QByteArray plain = unescape_entities(QByteArray(stored.data(), text.size));
    return unescape_text({plain.constData(), static_cast<size_t>(plain.size())});
}

void CellGrid::empty_element(Node cell) {
    if (const Node formula = child(cell, "f"); formula.attribute("si") && formula.attribute("ref")) {
        unshare_formula(formula);
    }
    cell.remove_children();
    for (const char* name : {"t", "cm", "vm"}) cell.remove_attribute(name);
}

// A filled-down formula is stored in its first cell only. Before that one goes, each of the others needs its own.
void CellGrid::unshare_formula(Node formula) {
    const Address origin = Address::parse(formula.parent().attribute("r").value());
    const QString text = formula.child_value();
    const int group = formula.attribute("si").as_int();
    const std::string_view range = formula.attribute("ref").value();
    const int last_row = Address::parse(range.substr(range.find(':') + 1)).row;
    for (auto row = rows_.find(origin.row); row != rows_.end() && row->first <= last_row; ++row) {
        for (const Element& element : row->second.elements) {
            Node copy = child(element.node, "f");
            if (copy == formula || copy.attribute("si").as_int(-1) != group) continue;
            copy.remove_attribute("t");
            copy.remove_attribute("si");
            copy.text() = qUtf8Printable(shift_formula(text, row->first - origin.row, element.column - origin.column));
        }
    }
}

// The elements are written by the XML library, each run of added rows by hand in its place among them. The part is
// cut into pieces that are written and deflated side by side: a large sheet is mostly added rows.
DeflatedContent CellGrid::to_deflated_xml() {
    const std::string marker = "vantelo-rows-" + random_hex_id().toStdString();
    using Cursor = Rows::const_iterator;
    constexpr qsizetype PIECE_BYTES = 256 << 10;
    // Each run of added rows, cut where its XML nears a piece's size.
    std::vector<std::vector<std::pair<Cursor, Cursor>>> runs;
    std::vector<Node> places;
    Range used;
    // A large sheet has many rows: one walk finds the used range, the runs and their cuts.
    const auto use = [&](Cursor row) {
        if (!row->second.empty()) used.last = {row->first, std::max(used.last.column, row->second.last_column())};
    };
    for (auto row = rows_.cbegin(); row != rows_.cend();) {
        if (row->second.node) {
            use(row++);
            continue;
        }
        std::vector<std::pair<Cursor, Cursor>>& cuts = runs.emplace_back();
        Cursor first = row;
        // Near what the rows will take as XML: their texts, and the tags around each cell.
        for (qsizetype size = 0; row != rows_.cend() && !row->second.node;) {
            use(row);
            for (const Value& value : row->second.values) size += 48 + texts_[value.text].size;
            ++row;
            if (size >= PIECE_BYTES) {
                cuts.emplace_back(first, row);
                first = row;
                size = 0;
            }
        }
        if (first != row) cuts.emplace_back(first, row);
        Node place = row == rows_.cend() ? data_.append_child(pugi::node_pi)
                                         : data_.insert_child_before(pugi::node_pi, row->second.node);
        place.set_name(marker.c_str());
        places.push_back(place);
    }
    set_attribute(child(worksheet(), "dimension"), "ref", used.text().c_str());
    const QByteArray printed = part_text(data_);
    for (const Node place : places) data_.remove_child(place);

    // Each piece is a stretch of the printed text, then a stretch of added rows; either may be empty.
    struct Piece {
        qsizetype from = 0;
        qsizetype to = 0;
        Cursor first;
        Cursor end;
    };
    std::vector<Piece> pieces;
    const auto add_text = [&](qsizetype from, qsizetype to) {
        for (; from < to; from += PIECE_BYTES) pieces.push_back({from, std::min(to, from + PIECE_BYTES), {}, {}});
    };
    const QByteArray placeholder = QByteArray::fromStdString("<?" + marker + "?>");
    qsizetype copied = 0;
    for (const auto& cuts : runs) {
        const qsizetype at = printed.indexOf(placeholder, static_cast<int>(copied));
        add_text(copied, at);
        for (const auto& [first, end] : cuts) pieces.push_back({0, 0, first, end});
        copied = at + placeholder.size();
    }
    add_text(copied, printed.size());

    return deflate_pieces(static_cast<int>(pieces.size()), [&](int index, QByteArray& xml) {
        const Piece& piece = pieces[static_cast<size_t>(index)];
        xml.append(printed.constData() + piece.from, static_cast<int>(piece.to - piece.from));
        write_added_rows(xml, piece.first, piece.end);
    });
}

void CellGrid::write_added_rows(QByteArray& xml, Rows::const_iterator first, Rows::const_iterator end) const {
    const std::string row_tag = name_under(data_, "row");
    const std::string cell_tag = name_under(data_, "c");
    const std::string text_open = fmt_tags("<{0}is><{0}t", data_);
    const std::string text_close = fmt_tags("</{0}t></{0}is></{0}c>", data_);
    std::vector<std::string> letters;
    for (auto row = first; row != end; ++row) {
        const Row& cells = row->second;
        if (!cells.values.empty() && static_cast<size_t>(cells.values.back().column) > letters.size()) {
            for (int column = static_cast<int>(letters.size()) + 1; column <= cells.values.back().column; ++column) {
                letters.push_back(column_letters(column));
            }
        }
        // Room for the longest form of each cell, every number at its longest.
        qsizetype room = 2 * static_cast<qsizetype>(row_tag.size()) + 32;
        for (const Value& value : cells.values) {
            room += texts_[value.text].size +
                    static_cast<qsizetype>(cell_tag.size() + text_open.size() + text_close.size()) + 64;
        }
        const qsizetype before = xml.size();
        xml.resize(before + room);
        char* out = xml.data() + before;
        const auto put = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
        const auto put_number = [&out](unsigned number) { out = std::to_chars(out, out + 16, number).ptr; };
        std::array<char, 16> digits{};
        const std::string_view number(digits.data(), std::to_chars(digits.begin(), digits.end(), row->first).ptr);
        *out++ = '<';
        put(row_tag);
        put(" r=\"");
        put(number);
        put("\">");
        for (const Value& value : cells.values) {
            *out++ = '<';
            put(cell_tag);
            put(" r=\"");
            put(letters[value.column - 1]);
            put(number);
            *out++ = '"';
            if (value.style != 0) {
                put(" s=\"");
                put_number(value.style);
                *out++ = '"';
            }
            if (value.text == NO_TEXT) {
                put("/>");
                continue;
            }
            const Text& text = texts_[value.text];
            put(" t=\"inlineStr\">");
            put(text_open);
            if (text.keeps_spaces) put(" xml:space=\"preserve\"");
            *out++ = '>';
            out = std::copy_n(text_bytes_.constData() + text.start, text.size, out);
            put(text_close);
        }
        put("</");
        put(row_tag);
        *out++ = '>';
        xml.truncate(static_cast<int>(out - xml.constData()));
    }
}

}  // namespace vantelo::xlsx::detail
