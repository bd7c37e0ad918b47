#include "xlsx/sheet_rows.h"

#include <zlib.h>

#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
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

// The next cut after `from` at the end of a row, before a row that names its number, so that each run knows its
// rows without the runs before it. Nothing while the text so far holds none.
size_t next_cut(std::string_view text, size_t from) {
    for (size_t at = find_tag(text, from, "row", true); at != NONE; at = find_tag(text, at, "row", true)) {
        const size_t cut = tag_end(text, at);
        const size_t next = cut == NONE ? NONE : text.find('<', cut);
        const size_t next_end = next == NONE ? NONE : tag_end(text, next);
        if (next_end == NONE) return NONE;
        const std::string_view start_tag = text.substr(next, next_end - next);
        for (const std::string_view number : {" r=", "\tr=", "\nr=", "\rr="}) {
            if (start_tag.find(number) != NONE) return cut;
        }
        at = cut;
    }
    return NONE;
}

// From just after the start tag of the sheet's data to the end of the first row, which ends at its own end tag
// unless it is empty. Nothing while the text so far does not reach that far; `unusual` when the sheet does not
// begin plainly so.
std::optional<Span> first_row_of(std::string_view text, bool& unusual) {
    const size_t data = find_tag(text, 0, "sheetData", false);
    const size_t data_end = data == NONE ? NONE : tag_end(text, data);
    if (data_end == NONE) return std::nullopt;
    size_t first = data_end;
    while (first < text.size() && is_blank(text[first])) ++first;
    if (first == text.size()) return std::nullopt;
    unusual = !declared_utf8(text) || text[data_end - 2] == '/' || text[first] != '<';
    size_t first_end = unusual ? NONE : tag_end(text, first);
    if (first_end != NONE && text[first_end - 2] != '/') {
        const size_t end_tag = find_tag(text, first_end, "row", true);
        first_end = end_tag == NONE ? NONE : tag_end(text, end_tag);
    }
    if (first_end == NONE) return std::nullopt;
    return Span{data_end, first_end};
}

// Where the end tag of the sheet's data begins: the last one.
size_t rows_end(std::string_view text) {
    for (size_t closing = text.rfind("sheetData>"); closing != NONE && closing >= 2;
         closing = text.rfind("sheetData>", closing - 1)) {
        if (const size_t tag = find_tag(text, closing - 2, "sheetData", true); tag != NONE && tag < closing) {
            return tag;
        }
    }
    return NONE;
}

// The runs as they are cut from the text that has arrived, for the threads that read them. Run 0 is read first,
// before the others are cut.
class RunQueue {
public:
    void add(const Span& span) {
        {
            const std::lock_guard lock(mutex_);
            spans_.push_back(span);
        }
        ready_.notify_one();
    }

    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }

    // The next run and its number; nothing once all are taken and no more will come.
    std::optional<std::pair<size_t, Span>> take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return taken_ < spans_.size() || closed_; });
        if (taken_ >= spans_.size()) return std::nullopt;
        const size_t run = taken_++;
        return std::pair{run, spans_[run]};
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Span> spans_;
    size_t taken_ = 1;
    bool closed_ = false;
};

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

// Reads the sheet's rows while it is unpacked: this thread cuts runs from the text that has arrived, and the other
// threads read them meanwhile. The first failure that is no FormatError is thrown once all have stopped.
class SheetReading {
public:
    SheetReading(const BookParts& parts, const Limits& limits, RowReader& reader)
        : parts_(parts), reader_(reader), totals_(limits) {
        const qint64 declared = parts.package.archive().declared_size(parts.sheet_part);
        text_ =
            QByteArray(static_cast<qsizetype>(std::clamp<qint64>(declared, 0, MAX_PART_BYTES) + 1), Qt::Uninitialized);
        if (declared >= 2 * SMALLEST_RUN_BYTES) {
            threads_ = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MOST_THREADS);
        }
        run_bytes_ = static_cast<size_t>(std::max<qint64>(SMALLEST_RUN_BYTES, declared / (threads_ * RUNS_PER_THREAD)));
        rows_.resize(static_cast<size_t>(text_.size()) / run_bytes_ + 2);
        checksums_.resize(rows_.size());
    }

    bool read() {
        {
            std::vector<std::jthread> workers;
            for (int worker = 1; worker < threads_; ++worker) {
                try {
                    workers.emplace_back([this] { read_runs(); });
                } catch (const std::system_error&) {
                    break;
                }
            }
            // Whatever this thread throws, the others stop.
            const auto closing = qScopeGuard([this] { queue_.close(); });
            try {
                const auto arrived = [this](qint64 size) { return cut(size); };
                inflated_ =
                    parts_.package.archive().inflate_into(parts_.sheet_part, text_.data(), text_.size(), arrived);
                if (inflated_.size < 0 || !finish(static_cast<size_t>(inflated_.size))) unusual_ = true;
            } catch (const FormatError&) {
                unusual_ = true;
            }
            queue_.close();
            read_runs();
        }
        if (failure_) std::rethrow_exception(failure_);
        return !unusual_ && in_order() && checksum() == inflated_.crc;
    }

private:
    std::string_view arrived(size_t size) const { return {text_.constData(), size}; }

    // False to stop unpacking.
    bool cut(qint64 size) {
        if (unusual_) return false;
        const std::string_view text = arrived(static_cast<size_t>(size));
        if (!first_) {
            bool unusual = false;
            first_ = first_row_of(text, unusual);
            if (unusual || (first_ && !read_first_row())) {
                unusual_ = true;
                return false;
            }
            if (!first_) return true;
            next_ = first_->end;
        }
        // Nothing before the next run is looked at any more: the other threads parse the runs where they lie.
        while (next_ + run_bytes_ < static_cast<size_t>(size)) {
            const size_t cut = next_cut(text.substr(next_), run_bytes_);
            if (cut == NONE) break;
            add({next_, next_ + cut});
            next_ += cut;
        }
        return true;
    }

    bool read_first_row() {
        const std::string_view text = arrived(first_->end);
        if (!totals_.add(text.substr(0, first_->begin), false) ||
            !totals_.add(text.substr(first_->begin, first_->end - first_->begin))) {
            return false;
        }
        head_checksum_ = checksum_of(text.substr(0, first_->begin));
        checksums_.front() = checksum_of(text.substr(first_->begin, first_->end - first_->begin));
        int row = 0;
        std::vector<Cell> cells;
        const auto keep = [&](int number, std::vector<Cell>& kept) {
            row = number;
            cells = std::move(kept);
        };
        const std::optional<RunRows> read =
            read_run(text_.data() + first_->begin, first_->end - first_->begin, 0, parts_.values, keep);
        if (!read || read->first == 0) return false;
        rows_.front() = *read;
        reader_.prepare(row, cells, static_cast<int>(rows_.size()));
        reader_.read(0, row, cells);
        add(*first_);
        return true;
    }

    void add(const Span& span) {
        spans_.push_back(span);
        queue_.add(span);
    }

    // The last run, and a look at what surrounds the rows, once the whole text has arrived.
    bool finish(size_t size) {
        if (!first_) return false;
        const std::string_view text = arrived(size);
        const size_t end = rows_end(text.substr(next_));
        if (end == NONE) return false;
        if (end > 0) add({next_, next_ + end});
        const Span rows{first_->begin, next_ + end};
        tail_ = text.substr(rows.end);
        tail_checksum_ = checksum_of(tail_);
        return totals_.add(text.substr(rows.end), false) && plain_surroundings(text, rows);
    }

    // Each run on whichever thread is free, until all are read or one is not plainly rows.
    void read_runs() {
        while (const std::optional<std::pair<size_t, Span>> next = queue_.take()) {
            const size_t run = next->first;
            const Span span = next->second;
            if (unusual_) continue;
            try {
                const std::string_view text(text_.constData() + span.begin, span.end - span.begin);
                checksums_[run] = checksum_of(text);
                if (!totals_.add(text)) {
                    unusual_ = true;
                    continue;
                }
                const auto take = [&, run](int row, std::vector<Cell>& cells) {
                    reader_.read(static_cast<int>(run), row, cells);
                };
                // The first row was read before the others, and the run after it need not name its first row.
                const std::optional<int> previous = run == 1 ? std::optional(rows_.front().last) : std::nullopt;
                const std::optional<RunRows> read =
                    read_run(text_.data() + span.begin, span.end - span.begin, previous, parts_.values, take);
                if (read) rows_[run] = *read;
                if (!read) unusual_ = true;
            } catch (const FormatError&) {
                unusual_ = true;
            } catch (...) {
                const std::lock_guard lock(failing_);
                if (!failure_) failure_ = std::current_exception();
                unusual_ = true;
            }
        }
    }

    static quint32 checksum_of(std::string_view text) {
        return static_cast<quint32>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    }

    // Of the whole text, from those of its pieces: they were taken by the threads that parsed them.
    quint32 checksum() const {
        uLong whole = head_checksum_;
        for (size_t run = 0; run < spans_.size(); ++run) {
            whole = crc32_combine(whole, checksums_[run], static_cast<z_off_t>(spans_[run].end - spans_[run].begin));
        }
        return static_cast<quint32>(crc32_combine(whole, tail_checksum_, static_cast<z_off_t>(tail_.size())));
    }

    bool in_order() const {
        int last = 0;
        for (const RunRows& run : rows_) {
            if (run.first == 0) continue;
            if (run.first <= last) return false;
            last = run.last;
        }
        return true;
    }

    const BookParts& parts_;
    RowReader& reader_;
    Totals totals_;
    int threads_ = 1;
    size_t run_bytes_ = 0;
    // Never grows while it is read: the runs are parsed where they lie.
    QByteArray text_;
    std::optional<Span> first_;
    // Where the next run begins.
    size_t next_ = 0;
    RunQueue queue_;
    // All runs, in the sheet's order, as this thread cut them.
    std::vector<Span> spans_;
    std::vector<RunRows> rows_;
    // Of the runs, and of what comes before and after the rows.
    std::vector<quint32> checksums_;
    quint32 head_checksum_ = 0;
    std::string_view tail_;
    quint32 tail_checksum_ = 0;
    ZipArchive::Inflated inflated_;
    std::atomic<bool> unusual_ = false;
    std::mutex failing_;
    std::exception_ptr failure_;
};

}  // namespace

bool read_rows_at_once(const QString& path, const Limits& limits, RowReader& reader) {
    QByteArray file = platform::read_file(path);
    try {
        const BookParts parts(std::move(file), limits);
        return SheetReading(parts, limits, reader).read();
    } catch (const FormatError&) {
        return false;
    }
}

}  // namespace vantelo::xlsx
