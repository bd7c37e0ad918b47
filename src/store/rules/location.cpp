#include "store/rules/location.h"

#include <QHash>

#include "base/text.h"

namespace vantelo {
namespace {

constexpr int LONGEST_FRAGMENT = 8;
const QStringList ADMINISTRATIVE_SUFFIXES = {"特别行政区", "自治区", "自治州", "省", "市", "区", "县"};
const QStringList GENERIC_TERMS = {"中心",   "公园",   "地址",   "广场",     "景区", "门店",
                                   "博物馆", "旅游区", "风景区", "有限公司", "中国", "位置"};

struct Score {
    int best = 0;
    int longest = 0;

    auto operator<=>(const Score&) const = default;
};

// The ways in which a caption may name a run of Chinese characters.
QStringList variants_of(const QString& token) {
    QStringList variants = {token};
    for (const QString& suffix : ADMINISTRATIVE_SUFFIXES) {
        if (token.endsWith(suffix) && token.size() - suffix.size() >= 2) variants.append(token.chopped(suffix.size()));
    }
    for (int length = 2; length <= std::min(LONGEST_FRAGMENT, token.size()); ++length) {
        for (int start = 0; start + length <= token.size(); ++start) variants.append(token.mid(start, length));
    }
    return variants;
}

// A field of a lower `rank` counts for more.
void score_field(Score& score, const QString& caption, const QString& field, int rank) {
    static const auto TOKEN = regex(R"([\x{4e00}-\x{9fff}]{2,})");
    if (field.isEmpty()) return;
    if (caption.contains(field)) {
        const int length = text_length(field);
        score = {std::max(score.best, 1000 - 100 * rank + length), std::max(score.longest, length)};
    }
    for (auto tokens = TOKEN.globalMatch(field); tokens.hasNext();) {
        for (const QString& variant : variants_of(tokens.next().captured())) {
            const int value = 100 + 10 * variant.size() - 10 * rank;
            if (value > score.best && caption.contains(variant) && !GENERIC_TERMS.contains(variant)) {
                score = {value, variant.size()};
            }
        }
    }
}

Score score_location(const QString& caption, const PoiValue& candidate, const PoiItem& known) {
    const QStringList fields = {first_non_empty({trim(known.poi_name), candidate.poi_name}), known.city, known.address};
    Score score;
    for (int rank = 0; rank < fields.size(); ++rank) score_field(score, caption, remove_whitespace(fields[rank]), rank);
    return score;
}

}  // namespace

QString PoiValue::task_value() const {
    return "POI({" + poi_id + "}{" + poi_name + "})";
}

std::vector<PoiValue> parse_poi_values(const QString& value) {
    static const auto FORM = regex(R"(POI\(\{([^{}]+)\}\{([^{}]+)\}\))", QRegularExpression::CaseInsensitiveOption);
    std::vector<PoiValue> values;
    for (auto matches = FORM.globalMatch(value); matches.hasNext();) {
        const auto match = matches.next();
        const QString id = trim(match.captured(1));
        if (!id.isEmpty() && std::ranges::count(values, id, &PoiValue::poi_id) == 0)
            values.push_back({id, trim(match.captured(2))});
    }
    return values;
}

QString select_poi_value_for_caption(const QString& caption, const QString& value,
                                     const std::vector<PoiItem>& poi_metadata, int fallback_index) {
    const std::vector<PoiValue> candidates = parse_poi_values(value);
    if (candidates.empty()) return trim(value);
    if (candidates.size() == 1) return candidates[0].task_value();

    QHash<QString, PoiItem> known;
    for (const PoiItem& item : poi_metadata) known.insert(trim(item.poi_id), item);
    const QString compact_caption = remove_whitespace(caption);
    const PoiValue* chosen = &candidates[std::max(fallback_index, 0) % candidates.size()];
    Score highest;
    for (const PoiValue& candidate : candidates) {
        const Score score = score_location(compact_caption, candidate, known.value(candidate.poi_id));
        if (score > highest) {
            highest = score;
            chosen = &candidate;
        }
    }
    return chosen->task_value();
}

}  // namespace vantelo
