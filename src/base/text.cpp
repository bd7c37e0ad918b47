#include "base/text.h"

#include <QLocale>
#include <QTextCodec>
#include <QVector>
#include <algorithm>

namespace vantelo {
namespace {

bool is_space(QChar character) {
    return character.isSpace() || (character.unicode() >= 0x1c && character.unicode() <= 0x1f);
}

template <typename Predicate>
QString strip(const QString& text, bool left_too, Predicate unwanted) {
    int begin = 0;
    int end = text.size();
    while (left_too && begin < end && unwanted(text[begin])) ++begin;
    while (end > begin && unwanted(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

int units_at(const QString& text, int index) {
    return text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

QString trim(const QString& text) {
    return strip(text, true, is_space);
}

QString trim(const QString& text, const QString& characters) {
    return strip(text, true, [&](QChar character) { return characters.contains(character); });
}

QString trim_right(const QString& text, const QString& characters) {
    return strip(text, false, [&](QChar character) { return characters.contains(character); });
}

QString collapse_whitespace(const QString& text) {
    QString spaced = text;
    std::replace_if(spaced.begin(), spaced.end(), is_space, QChar(' '));
    return spaced.simplified();
}

QString remove_whitespace(const QString& text) {
    return collapse_whitespace(text).remove(' ');
}

QString fold_case(const QString& text) {
    // Qt folds one character to one; going through upper case first expands "ß" and the ligatures.
    return text.toUpper().toCaseFolded();
}

QString nfkc(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC);
}

int text_length(const QString& text) {
    int length = 0;
    for (int index = 0; index < text.size(); index += units_at(text, index)) ++length;
    return length;
}

QString first_chars(const QString& text, int count) {
    int end = 0;
    for (; count > 0 && end < text.size(); --count) end += units_at(text, end);
    return text.left(end);
}

QString last_chars(const QString& text, int count) {
    return text.mid(first_chars(text, text_length(text) - count).size());
}

QStringList split_chars(const QString& text) {
    QStringList characters;
    for (int index = 0; index < text.size(); index += units_at(text, index)) {
        characters.append(text.mid(index, units_at(text, index)));
    }
    return characters;
}

bool text_less(const QString& left, const QString& right) {
    const auto rank = [](QChar unit) { return unit.unicode() + (unit.isSurrogate() ? 0x10000 : 0); };
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [&](QChar a, QChar b) { return rank(a) < rank(b); });
}

QStringList split_lines(const QString& text) {
    QStringList lines = QString(text).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool contains_any(const QString& text, const QStringList& needles) {
    return !first_contained(text, needles).isEmpty();
}

QString first_contained(const QString& text, const QStringList& needles) {
    for (const QString& needle : needles) {
        if (!needle.isEmpty() && text.contains(needle)) return needle;
    }
    return {};
}

QString first_non_empty(std::initializer_list<QString> texts) {
    for (const QString& text : texts) {
        if (!text.isEmpty()) return text;
    }
    return {};
}

std::optional<QString> decode_utf8(const QByteArray& bytes) {
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) return std::nullopt;
    return text;
}

QRegularExpression regex(const QString& pattern, QRegularExpression::PatternOptions options) {
    return QRegularExpression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
}

QString fixed(double number, int decimals) {
    return QString::number(number, 'f', decimals);
}

QString megabytes(qint64 bytes) {
    return fixed(static_cast<double>(bytes) / (1 << 20), 1);
}

detail::FormatArgument::FormatArgument(double value)
    : text(QString::number(value, 'f', QLocale::FloatingPointShortest)) {}

QString detail::fill_placeholders(const QString& pattern, std::initializer_list<FormatArgument> arguments) {
    QString result;
    int position = 0;
    for (const FormatArgument& argument : arguments) {
        const int placeholder = pattern.indexOf(QLatin1String("{}"), position);
        if (placeholder < 0) break;
        result.append(pattern.midRef(position, placeholder - position)).append(argument.text);
        position = placeholder + 2;
    }
    return result.append(pattern.midRef(position));
}

QString single_line(const QString& text) {
    const auto needs_escape = [](QChar character) {
        const char16_t code = character.unicode();
        return code < 0x20 || code == 0x7f || code == 0x85 || code == 0x2028 || code == 0x2029;
    };
    if (std::none_of(text.begin(), text.end(), needs_escape)) return text;
    QString line;
    line.reserve(text.size() + 8);
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (!needs_escape(character)) {
            line += character;
        } else if (code == '\n') {
            line += "\\n";
        } else if (code == '\r') {
            line += "\\r";
        } else if (code == '\t') {
            line += "\\t";
        } else if (code < 0x100) {
            line += "\\x" + QString::number(code, 16).rightJustified(2, '0');
        } else {
            line += "\\u" + QString::number(code, 16).rightJustified(4, '0');
        }
    }
    return line;
}

}  // namespace vantelo
