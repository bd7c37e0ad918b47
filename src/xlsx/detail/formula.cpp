#include "xlsx/detail/formula.h"

#include "base/text.h"
#include "xlsx/cell.h"

namespace vantelo::xlsx::detail {
namespace {

// One end of a reference: "B2", "$B", "2".
QString shift_end(const QString& end, int rows, int columns) {
    static const QRegularExpression PARTS = regex(R"(^(\$?[A-Z]+)?(\$?\d+)?$)");
    const QRegularExpressionMatch parts = PARTS.match(end);
    QString column = parts.captured(1);
    QString row = parts.captured(2);
    if (!column.isEmpty() && !column.startsWith('$')) {
        column = QString::fromStdString(column_letters(column_number(column.toStdString()) + columns));
    }
    if (!row.isEmpty() && !row.startsWith('$')) row = QString::number(qint64{row.toInt()} + rows);
    return column + row;
}

}  // namespace

QString shift_formula(const QString& formula, int rows, int columns) {
    // Texts, sheet names and table columns are matched only to be skipped.
    static const QRegularExpression TOKEN =
        regex(R"("[^"]*"|'[^']*'|\[[^\]]*\]|(?<![\w.$]))"
              R"((\$?[A-Z]{1,3}\$?\d+|\$?[A-Z]{1,3}:\$?[A-Z]{1,3}|\$?\d+:\$?\d+)(?![\w.(!]))");
    QString shifted;
    int copied = 0;
    for (auto tokens = TOKEN.globalMatch(formula); tokens.hasNext();) {
        const QRegularExpressionMatch token = tokens.next();
        if (token.capturedStart(1) < 0) continue;
        QStringList ends = token.captured(1).split(':');
        for (QString& end : ends) end = shift_end(end, rows, columns);
        shifted += formula.mid(copied, token.capturedStart() - copied) + ends.join(':');
        copied = token.capturedEnd();
    }
    return shifted + formula.mid(copied);
}

}  // namespace vantelo::xlsx::detail
