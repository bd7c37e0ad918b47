#include "xlsx/sheet_rows.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "xlsx/detail/book_parts.h"
#include "xlsx/detail/markup_counts.h"

namespace vantelo::xlsx {

using namespace detail;

namespace {

// A run takes long enough to be worth a thread's start, and the runs are many enough to be spread over the threads as
// the machine's load allows.
constexpr qsizetype SMALLEST_RUN_BYTES = 128 << 10;
constexpr int RUNS_PER_THREAD = 8;
constexpr int MOST_THREADS = 8;

constexpr size_t NONE = std::string_view::npos;

bool is_blank(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

bool is_name_character(char character) {
    const auto byte = static_cast<unsigned char>(character);
    return std::isalnum(byte) || byte == '_' || byte == '.' || byte == '-' || byte >= 0x80;
}

// Where the tag with the local name `name` begins, from `from` on: a start tag, or an end tag when `closing`.
size_t find_tag(std::string_view text, size_t from, std::string_view name, bool closing) {
    for (size_t at = text.find(name, from); at != NONE; at = text.find(name, at + 1)) {
        const size_t after = at + name.size();
        if (after >= text.size()) return NONE;
        const char next = text[after];
        if (closing ? next != '>' : next != '>' && next != '/' && !is_blank(next)) continue;
        size_t start = at;
        if (start > 0 && text[start - 1] == ':') {
            --start;
            while (start > 0 && is_name_character(text[start - 1])) --start;
        }
        if (closing && start >= 2 && text[start - 1] == '/' && text[start - 2] == '<') return start - 2;
        if (!closing && start >= 1 && text[start - 1] == '<') return start - 1;
    }
    return NONE;
}

// Just past the end of the tag that begins at `at`, whose attribute values may hold a ">".
size_t tag_end(std::string_view text, size_t at) {
    for (char quote = 0; at < text.size(); ++at) {
        if (quote) {
            if (text[at] == quote) quote = 0;
        } else if (text[at] == '"' || text[at] == '\'') {
            quote = text[at];
        } else if (text[at] == '>') {
            return at + 1;
        }
    }
    return NONE;
}

// The parser takes a file without a declaration, or with one that names another encoding than UTF-8, as it declares.
bool declared_utf8(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (!text.starts_with('<') || text.size() < 2 || text[1] == '\0') return false;
    if (!text.starts_with("<?xml")) return true;
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const size_t named = declaration.find("encoding");
    if (named == NONE) return true;
    const size_t quote = declaration.find_first_of("\"'", named);
    if (quote == NONE) return false;
    const std::string_view value = declaration.substr(quote + 1, 6);
    return value.size() == 6 && value[5] == declaration[quote] &&
           QLatin1String(value.data(), 5).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0;
}

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

struct Layout {
    // Of the rows, within the sheet's data; run 0 is the first row alone.
    Span rows;
    std::vector<Span> runs;
};

// The next cut after `from` at the end of a row, before a row that names its number, so that each run knows its
// rows without the runs before it.
size_t next_cut(std::string_view text, size_t from, size_t end) {
    for (size_t at = find_tag(text, from, "row", true); at != NONE && at < end; at = find_tag(text, at, "row", true)) {
        const size_t cut = tag_end(text, at);
        if (cut == NONE || cut >= end) return NONE;
        at = cut;
        const size_t next = text.find('<', cut);
        const size_t next_end = next == NONE ? NONE : tag_end(text, next);
        if (next_end == NONE || next_end > end) return NONE;
        const std::string_view start_tag = text.substr(next, next_end - next);
        for (const std::string_view number : {" r=", "\tr=", "\nr=", "\rr="}) {
            if (start_tag.find(number) != NONE) return cut;
        }
    }
    return NONE;
}

std::optional<Layout> layout_of(std::string_view text, int threads) {
    if (!declared_utf8(text)) return std::nullopt;
    const size_t data = find_tag(text, 0, "sheetData", false);
    const size_t data_end = data == NONE ? NONE : tag_end(text, data);
    if (data_end == NONE || text[data_end - 2] == '/') return std::nullopt;
    size_t closing = text.rfind("sheetData>");
    while (closing != NONE && closing > data_end && find_tag(text, closing - 2, "sheetData", true) == NONE) {
        closing = text.rfind("sheetData>", closing - 1);
    }
    if (closing == NONE || closing <= data_end) return std::nullopt;
    Layout layout{.rows = {data_end, find_tag(text, closing - 2, "sheetData", true)}};
    // Over blanks to the first row, which ends at its own end tag unless it is empty.
    size_t first = data_end;
    while (first < layout.rows.end && is_blank(text[first])) ++first;
    if (first >= layout.rows.end || text[first] != '<') return std::nullopt;
    size_t first_end = tag_end(text, first);
    if (first_end == NONE || first_end > layout.rows.end) return std::nullopt;
    if (text[first_end - 2] != '/') {
        const size_t end_tag = find_tag(text, first_end, "row", true);
        first_end = end_tag == NONE ? NONE : tag_end(text, end_tag);
        if (first_end == NONE || first_end > layout.rows.end) return std::nullopt;
    }
    layout.runs.push_back({layout.rows.begin, first_end});

    const qsizetype size = static_cast<qsizetype>(layout.rows.end - first_end);
    const size_t run_bytes = static_cast<size_t>(std::max(SMALLEST_RUN_BYTES, size / (threads * RUNS_PER_THREAD)));
    for (size_t start = first_end; start < layout.rows.end;) {
        const size_t cut =
            start + run_bytes < layout.rows.end ? next_cut(text, start + run_bytes, layout.rows.end) : NONE;
        layout.runs.push_back({start, cut == NONE ? layout.rows.end : cut});
        start = layout.runs.back().end;
    }
    return layout;
}

// What the runs hold all together, against the same bounds as a part that is parsed whole.
class Totals {
public:
    Totals(const Limits& limits) : limits_(limits) {}

    // False once they are beyond a limit, or a run holds what cannot be cut: its end could lie in a comment.
    bool add(std::string_view text, bool run = true) {
        const ElementCounts counts = count_elements(text, "row", "si");
        const qint64 markup = markup_count(text);
        return (!run || counts.others == 0) && (rows_ += counts.rows) <= limits_.rows &&
               (items_ += counts.items) <= limits_.shared_strings && (markup_ += markup) <= MAX_TAGS_AND_ATTRIBUTES;
    }

private:
    Limits limits_;
    std::atomic<qsizetype> rows_ = 0;
    std::atomic<qsizetype> items_ = 0;
    std::atomic<qint64> markup_ = 0;
};

// What surrounds the rows parses on its own, with an empty sheet data where the rows were: so the rows were cut from
// the sheet's data and from nowhere else.
bool plain_surroundings(std::string_view text, const Span& rows) {
    QByteArray rest(text.data(), static_cast<qsizetype>(rows.begin));
    rest.append(text.data() + rows.end, static_cast<qsizetype>(text.size() - rows.end));
    pugi::xml_document document;
    if (!document.load_buffer_inplace(rest.data(), rest.size(), PART_PARSE_OPTIONS)) return false;
    const Node data = child(document.document_element(), "sheetData");
    return data && !data.first_child();
}

using RowTaker = std::function<void(int row, std::vector<Cell>& cells)>;

struct RunRows {
    // 0 for a run without rows.
    int first = 0;
    int last = 0;
};

// Parses the run in place, as the sheet's data would have been parsed whole, and reads each row's cells. Nothing when
// it is not plainly rows in order. `previous` is the row before the run, or nothing when it is not known. Throws
// FormatError for a damaged cell.
std::optional<RunRows> read_run(char* text, size_t size, std::optional<int> previous, const ValueReader& values,
                                const RowTaker& take) {
    pugi::xml_document document;
    if (!document.load_buffer_inplace(text, size, PART_PARSE_OPTIONS | pugi::parse_fragment, pugi::encoding_utf8)) {
        return std::nullopt;
    }
    RunRows rows;
    ColumnTexts texts;
    std::vector<Cell> cells;
    for (Node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_pcdata &&
            std::all_of(node.value(), node.value() + std::strlen(node.value()), is_blank)) {
            continue;
        }
        if (node.type() != pugi::node_element || !is_named(node, "row")) return std::nullopt;
        const pugi::xml_attribute numbered = node.attribute("r");
        if (!numbered && !previous) return std::nullopt;
        const int number = numbered ? numbered.as_int() : *previous + 1;
        if (number < 1 || number > MAX_ROW || (previous && number <= *previous)) return std::nullopt;
        previous = number;
        cells.clear();
        int column = 0;
        bool has_cells = false;
        for (Node cell = node.first_child(); cell; cell = cell.next_sibling()) {
            if (!is_named(cell, "c")) continue;
            has_cells = true;
            // The address comes first in nearly every file.
            pugi::xml_attribute named = cell.first_attribute();
            if (std::string_view(named.name()) != "r") named = cell.attribute("r");
            const Address address = named ? Address::parse(named.value()) : Address{number, column + 1};
            if (address.row != number || address.column <= column || address.column > MAX_COLUMN) return std::nullopt;
            column = address.column;
            CellValue value = values.read(cell, column, texts);
            if (!std::holds_alternative<std::monostate>(value)) cells.push_back({column, std::move(value)});
        }
        if (!has_cells) continue;
        take(number, cells);
        if (rows.first == 0) rows.first = number;
        rows.last = number;
    }
    return rows;
}

// Each run on whichever thread is free, until all are read or one is not plainly rows. The first failure that is
// no FormatError is thrown.
bool read_runs(QByteArray& text, const Layout& layout, int threads, const ValueReader& values, Totals& totals,
               RowReader& reader, std::vector<RunRows>& rows) {
    std::atomic<size_t> next = 1;
    std::atomic<bool> unusual = false;
    std::mutex failing;
    std::exception_ptr failure;
    const auto work = [&] {
        for (size_t run = next++; run < layout.runs.size() && !unusual; run = next++) {
            const Span& span = layout.runs[run];
            try {
                if (!totals.add(std::string_view(text.constData() + span.begin, span.end - span.begin))) {
                    unusual = true;
                    break;
                }
                const auto take = [&, run](int row, std::vector<Cell>& cells) {
                    reader.read(static_cast<int>(run), row, cells);
                };
                // The first row was read before the others, and the run after it need not name its first row.
                const std::optional<int> previous = run == 1 ? std::optional(rows.front().last) : std::nullopt;
                const std::optional<RunRows> read =
                    read_run(text.data() + span.begin, span.end - span.begin, previous, values, take);
                if (!read) unusual = true;
                if (read) rows[run] = *read;
            } catch (const FormatError&) {
                unusual = true;
            } catch (...) {
                const std::lock_guard lock(failing);
                if (!failure) failure = std::current_exception();
                unusual = true;
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        for (int worker = 1; worker < threads; ++worker) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
    }
    if (failure) std::rethrow_exception(failure);
    return !unusual;
}

bool read_sheet(QByteArray& text, const ValueReader& values, const Limits& limits, RowReader& reader) {
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MOST_THREADS);
    const std::string_view whole(text.constData(), text.size());
    const std::optional<Layout> layout = layout_of(whole, threads);
    if (!layout) return false;
    Totals totals(limits);
    const Span& first = layout->runs.front();
    if (!totals.add(whole.substr(0, first.begin), false) || !totals.add(whole.substr(layout->rows.end), false) ||
        !totals.add(whole.substr(first.begin, first.end - first.begin)) || !plain_surroundings(whole, layout->rows)) {
        return false;
    }

    int first_row = 0;
    std::vector<Cell> first_cells;
    const auto keep = [&](int row, std::vector<Cell>& cells) {
        first_row = row;
        first_cells = std::move(cells);
    };
    std::vector<RunRows> rows(layout->runs.size());
    const std::optional<RunRows> opening =
        read_run(text.data() + first.begin, first.end - first.begin, 0, values, keep);
    if (!opening || opening->first == 0) return false;
    rows.front() = *opening;
    reader.prepare(first_row, first_cells, static_cast<int>(layout->runs.size()));
    reader.read(0, first_row, first_cells);

    const int used = std::min(threads, static_cast<int>(layout->runs.size()) - 1);
    if (!read_runs(text, *layout, used, values, totals, reader, rows)) return false;
    int last = 0;
    for (const RunRows& run : rows) {
        if (run.first == 0) continue;
        if (run.first <= last) return false;
        last = run.last;
    }
    return true;
}

}  // namespace

bool read_rows_at_once(const QString& path, const Limits& limits, RowReader& reader) {
    QByteArray file = platform::read_file(path);
    try {
        const BookParts parts(std::move(file), limits);
        QByteArray text = parts.package.text(parts.sheet_part);
        return read_sheet(text, parts.values, limits, reader);
    } catch (const FormatError&) {
        return false;
    }
}

}  // namespace vantelo::xlsx
