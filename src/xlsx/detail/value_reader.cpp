#include "xlsx/detail/value_reader.h"

#include <cmath>

namespace vantelo::xlsx::detail {
namespace {

constexpr qint64 MILLISECONDS_PER_DAY = 86'400'000;
// The first day after the year 9999.
constexpr double DATE_SERIAL_LIMIT = 2'958'466;
constexpr double LARGEST_EXACT_WHOLE = 9e15;

// Plain, or in formatted runs. Phonetic guides are no part of the text.
QString string_of(Node item) {
    QString text;
    for (const Node part : item) {
        if (is_named(part, "t")) text += unescape_text(part.child_value());
        if (is_named(part, "r")) text += unescape_text(child(part, "t").child_value());
    }
    return text;
}

QDateTime date_of(double serial, bool from_1904) {
    // The 1900 system counts a 29 February 1900 that never was.
    const QDate day_zero = from_1904 ? QDate(1904, 1, 1) : QDate(1899, 12, serial < 60 ? 31 : 30);
    const qint64 milliseconds = std::llround(serial * 86'400) * 1000;
    return {day_zero.addDays(milliseconds / MILLISECONDS_PER_DAY),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds % MILLISECONDS_PER_DAY))};
}

}  // namespace

ValueReader::ValueReader(Node shared_strings, const Styles& styles, bool dates_from_1904)
    : styles_(styles), dates_from_1904_(dates_from_1904) {
    for (const Node item : children(shared_strings, "si")) shared_strings_.push_back(string_of(item));
}

const QString& ColumnTexts::text(int column, const char* stored) {
    if (last_.size() < static_cast<size_t>(column)) last_.resize(column);
    LastText& last = last_[column - 1];
    if (last.stored != stored) {
        last.stored = stored;
        last.text = unescape_text(stored);
    }
    return last.text;
}

CellValue ValueReader::read(Node cell, int column, ColumnTexts& texts) const {
    std::string_view type;
    pugi::xml_attribute style;
    for (pugi::xml_attribute attribute = cell.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (name[0] == 't' && name[1] == '\0') type = attribute.value();
        if (name[0] == 's' && name[1] == '\0') style = attribute;
    }
    if (const Node item = type == "inlineStr" ? child(cell, "is") : Node()) return inline_string(item, column, texts);
    const char* stored = child(cell, "v").child_value();
    if (*stored == '\0') return {};
    if (type == "s") return shared_string(stored);
    if (type == "b") return *stored == '1' || *stored == 't';
    if (type == "d") return QDateTime::fromString(stored, Qt::ISODate);
    if (type.empty() || type == "n") return number_or_date(stored, style.as_uint());
    return unescape_text(stored);
}

QString ValueReader::inline_string(Node item, int column, ColumnTexts& texts) {
    const Node only = item.first_child();
    if (!only || only.next_sibling() || !is_named(only, "t") || column < 1 || column > MAX_COLUMN) {
        return string_of(item);
    }
    return texts.text(column, only.child_value());
}

QString ValueReader::shared_string(const char* position) const {
    bool valid = false;
    const size_t index = QByteArray(position).toUInt(&valid);
    if (!valid || index >= shared_strings_.size()) throw FormatError("单元格引用了不存在的文本");
    return shared_strings_[index];
}

CellValue ValueReader::number_or_date(const char* stored, size_t style) const {
    bool valid = false;
    const double number = QByteArray(stored).toDouble(&valid);
    if (!valid || !std::isfinite(number)) throw FormatError("单元格中的数字无效");
    if (styles_.shows_date(style) && number >= 0 && number < DATE_SERIAL_LIMIT) {
        return date_of(number, dates_from_1904_);
    }
    // Long ids are stored with all their digits, more than a double holds.
    if (const qint64 whole = QByteArray(stored).toLongLong(&valid); valid) return whole;
    if (number == std::trunc(number) && std::abs(number) < LARGEST_EXACT_WHOLE) return static_cast<qint64>(number);
    return number;
}

}  // namespace vantelo::xlsx::detail
