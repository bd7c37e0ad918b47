// Text operations that count Unicode code points, and the formatting of messages.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <concepts>
#include <initializer_list>
#include <optional>

namespace vantelo {

// Without white space at either end, the ideographic space and the separators U+001C to U+001F included.
QString trim(const QString& text);
// Without any of `characters` at either end, or at the right end.
QString trim(const QString& text, const QString& characters);
QString trim_right(const QString& text, const QString& characters);

// Trimmed, with every run of white space replaced by one blank.
QString collapse_whitespace(const QString& text);
QString remove_whitespace(const QString& text);
// On one line however it came: line breaks, the other control characters and the Unicode line and paragraph
// separators are written as escapes ("\n", "\x1b", "\u2028"), for logs where a line is one entry.
QString single_line(const QString& text);

// For case-blind comparison: "Straße" and "STRASSE" fold to the same text.
QString fold_case(const QString& text);
QString nfkc(const QString& text);

int text_length(const QString& text);
QString first_chars(const QString& text, int count);
QString last_chars(const QString& text, int count);
QStringList split_chars(const QString& text);
// Orders by code point, which QString's own operator does not do beyond U+FFFF.
bool text_less(const QString& left, const QString& right);

// Cuts at CR, LF and CR LF. A final line break adds no empty line.
QStringList split_lines(const QString& text);

bool contains_any(const QString& text, const QStringList& needles);
// The first of `needles`, in their order, that the text contains; empty when there is none.
QString first_contained(const QString& text, const QStringList& needles);
QString first_non_empty(std::initializer_list<QString> texts);

// Nothing when the bytes are not valid UTF-8. A byte-order mark is dropped.
std::optional<QString> decode_utf8(const QByteArray& bytes);

// A pattern in which \s, \d, \w and \b know all of Unicode. Keep it in a static constant.
QRegularExpression regex(const QString& pattern, QRegularExpression::PatternOptions options = {});

// `number` with exactly `decimals` digits after the point.
QString fixed(double number, int decimals);
// A size in MiB with one decimal, without the unit: 1572864 bytes give "1.5".
QString megabytes(qint64 bytes);

namespace detail {
struct FormatArgument {
    FormatArgument(QString value) : text(std::move(value)) {}
    FormatArgument(const char* value) : text(value) {}
    FormatArgument(double value);
    template <std::integral Number>
    FormatArgument(Number value) : text(QString::number(value)) {}
    QString text;
};
QString fill_placeholders(const QString& pattern, std::initializer_list<FormatArgument> arguments);
}  // namespace detail

// Replaces each "{}" by the next argument. Unlike chained QString::arg, it never looks into inserted text.
template <typename... Arguments>
QString fmt(const QString& pattern, const Arguments&... arguments) {
    return detail::fill_placeholders(pattern, {detail::FormatArgument(arguments)...});
}

}  // namespace vantelo
