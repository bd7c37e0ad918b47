#include "creator_page/anchors/merchandise_options.h"

#include "base/text.h"

namespace vantelo::creator_page {

bool asks_for_off(const QString& cell) {
    return contains_any(cell, {"关闭", "取消", "不启用"});
}

std::optional<bool> parse_optional_merchandise_switch(const QString& cell) {
    if (contains_any(cell, {"不设置", "保持", "默认", "无"})) return std::nullopt;
    if (asks_for_off(cell)) return false;
    if (contains_any(cell, {"开启", "启用"})) return true;
    return std::nullopt;
}

QStringList parse_merchandise_suppliers(const QString& cell) {
    static const QRegularExpression SEPARATORS = regex("[\n\r,，;；、]+");
    QStringList names;
    for (const QString& piece : cell.split(SEPARATORS)) {
        const QString name = trim(piece);
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

}  // namespace vantelo::creator_page
