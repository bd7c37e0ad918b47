#include "xlsx/cell.h"

#include <QLocale>
#include <charconv>

#include "base/clock.h"
#include "base/text.h"

namespace vantelo::xlsx {

QString cell_text(const CellValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    if (const auto* whole = std::get_if<qint64>(&value)) return QString::number(*whole);
    if (const auto* number = std::get_if<double>(&value)) {
        return QString::number(*number, 'f', QLocale::FloatingPointShortest);
    }
    if (const auto* truth = std::get_if<bool>(&value)) return *truth ? "True" : "False";
    if (const auto* time = std::get_if<QDateTime>(&value)) return format_timestamp(*time);
    return {};
}

bool holds_value(const CellValue& value) {
    return std::visit([]<typename Kind>(const Kind& held) { return held != Kind{}; }, value);
}

std::string column_letters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

int column_number(std::string_view letters) {
    int column = 0;
    for (const char letter : letters) column = std::min(column * 26 + (letter - 'A' + 1), MAX_COLUMN + 1);
    return column;
}

Address Address::parse(std::string_view text) {
    size_t letters = 0;
    while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') ++letters;
    Address address{0, column_number(text.substr(0, letters))};
    const char* end = text.data() + text.size();
    const bool whole = std::from_chars(text.data() + letters, end, address.row).ptr == end;
    if (!whole || address.row < 1 || address.row > MAX_ROW || address.column < 1 || address.column > MAX_COLUMN) {
        throw FormatError(fmt("单元格地址“{}”无效", QString::fromStdString(std::string(text.substr(0, 40)))));
    }
    return address;
}

std::string Address::text() const {
    return column_letters(column) + std::to_string(row);
}

}  // namespace vantelo::xlsx
