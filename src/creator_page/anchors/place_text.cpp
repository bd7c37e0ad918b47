#include "creator_page/anchors/place_text.h"

#include "base/text.h"

namespace vantelo::creator_page {
namespace {

// A suffix stands before the shorter ones that it ends with.
const QStringList PLACE_SUFFIXES =
    QString(
        "国家级自然保护区 野生动物世界 野生动物园 森林公园 湿地公园 主题乐园 旅游景区 风景名胜区 购物中心 "
        "博物院 博物馆 纪念馆 展览馆 艺术馆 科技馆 文化馆 体育馆 动物园 植物园 游乐园 风景区 火车站 高铁站 "
        "汽车站 度假区 景区 公园 广场 商场 酒店 宾馆 民宿 医院 学校 大学 车站 机场 大厦 中心 基地 故居")
        .split(' ');

// "故宫" for "故宫博物院"; empty when the name has no such short form.
QString nickname_of(const QString& name) {
    for (const QString& suffix : PLACE_SUFFIXES) {
        if (!name.endsWith(suffix)) continue;
        const QString nickname = trim(name.chopped(suffix.size()), " -·()（）");
        if (text_length(nickname) >= 2) return nickname;
    }
    return {};
}

}  // namespace

QString normalize_location_name(const QString& value) {
    static const QRegularExpression PUNCTUATION = regex(R"([·•,，。;；:：()（）\[\]【】\-_/]+)");
    return remove_whitespace(value).remove(PUNCTUATION).toLower();
}

bool texts_overlap(const QString& left, const QString& right) {
    return left.contains(right) || right.contains(left);
}

PoiTaskValue parse_poi_task_value(const QString& value) {
    static const QRegularExpression SAVED_LOCATION =
        regex(R"(\APOI\(\{([^{}]+)\}\{([^{}]+)\}\)\z)", QRegularExpression::CaseInsensitiveOption);
    const QString text = trim(value);
    const QRegularExpressionMatch match = SAVED_LOCATION.match(text);
    if (!match.hasMatch()) return {{}, text};
    return {trim(match.captured(1)), trim(match.captured(2))};
}

QStringList creator_location_search_terms(const QString& location_name, const QString& saved_address, int limit,
                                          bool exact_only) {
    const QString name = trim(location_name);
    const int length = text_length(name);
    QStringList terms;
    const auto add = [&terms](const QString& text) {
        const QString term = trim(text);
        if (!term.isEmpty() && !terms.contains(term)) terms << term;
    };

    add(name);
    if (!exact_only) add(nickname_of(name));
    add(saved_address);
    if (length >= 4) add(first_chars(name, length - 1));
    if (!exact_only && length >= 5) {
        add(first_chars(name, 2));
        add(last_chars(name, length - 2));
    }

    limit = std::max(1, limit);
    while (terms.size() < limit) terms << name;
    return terms.mid(0, limit);
}

}  // namespace vantelo::creator_page
