#include "creator_page/anchors/location_ranking.h"

#include <QSet>
#include <algorithm>
#include <string>

#include "base/text.h"
#include "creator_page/anchors/place_text.h"

namespace vantelo::creator_page {
namespace {

const QStringList PLACE_TOKENS =
    QString(
        "野生动物园 动物园 野生动物 游乐园 乐园 公园 景区 酒店 商场 广场 医院 学校 车站 机场 博物馆 体育馆 动物 世界")
        .split(' ');

// Ratcliff and Obershelp: the longest common run, then the same to the left and to the right of it.
std::size_t matching_characters(std::u32string_view target, std::u32string_view candidate) {
    std::size_t longest = 0, in_target = 0, in_candidate = 0;
    for (std::size_t t = 0; t < target.size(); ++t) {
        for (std::size_t c = 0; c < candidate.size(); ++c) {
            const auto run_end = std::ranges::mismatch(target.substr(t), candidate.substr(c)).in1;
            const auto run = static_cast<std::size_t>(run_end - target.begin()) - t;
            if (run > longest) std::tie(longest, in_target, in_candidate) = std::tuple(run, t, c);
        }
    }
    if (longest == 0) return 0;
    return longest + matching_characters(target.substr(0, in_target), candidate.substr(0, in_candidate)) +
           matching_characters(target.substr(in_target + longest), candidate.substr(in_candidate + longest));
}

double similarity_ratio(const QString& target, const QString& candidate) {
    const auto matching = static_cast<double>(matching_characters(target.toStdU32String(), candidate.toStdU32String()));
    return 2 * matching / (text_length(target) + text_length(candidate));
}

QSet<uint> distinct_characters(const QString& text) {
    const QVector<uint> characters = text.toUcs4();
    return {characters.begin(), characters.end()};
}

double shared_character_ratio(const QString& target, const QString& candidate) {
    const QSet<uint> left = distinct_characters(target), right = distinct_characters(candidate);
    return static_cast<double>((left & right).size()) / (left | right).size();
}

bool share_place_token(const QString& target, const QString& candidate) {
    return std::ranges::any_of(
        PLACE_TOKENS, [&](const QString& token) { return target.contains(token) && candidate.contains(token); });
}

QString candidate_name(const QString& text) {
    return trim(split_lines(text).value(0));
}

}  // namespace

double location_candidate_score(const QString& target, const QString& candidate) {
    const QString wanted = normalize_location_name(target), offered = normalize_location_name(candidate);
    if (wanted.isEmpty() || offered.isEmpty()) return -1000;
    if (wanted == offered) return 1000;

    const int shortfall = text_length(wanted) - text_length(offered);
    double score = 100 * similarity_ratio(wanted, offered) + 25 * shared_character_ratio(wanted, offered);
    score += std::max(0, 20 - 3 * std::abs(shortfall));
    if (offered.contains(wanted)) score += 60;
    if (wanted.contains(offered)) score += std::max(0, 35 - 8 * shortfall);
    if (share_place_token(wanted, offered)) score += 30;
    if (text_length(offered) <= 2 && text_length(wanted) >= 5) score -= 60;
    return score;
}

std::vector<RankedCandidate> rank_creator_location_candidates(const QStringList& candidate_texts,
                                                              const QString& location_value,
                                                              const ExpectedPlace& expected, bool fresh_id_verified) {
    const QString name = normalize_location_name(first_non_empty({expected.name, location_value}));
    const QString address = normalize_location_name(expected.address);
    const auto has_exact_name = [&](const QString& text) {
        return normalize_location_name(candidate_name(text)) == name;
    };
    const bool address_waived = fresh_id_verified && std::ranges::count_if(candidate_texts, has_exact_name) == 1;

    std::vector<RankedCandidate> ranked;
    for (int position = 0; position < candidate_texts.size(); ++position) {
        const QString& text = candidate_texts[position];
        if (!name.isEmpty() && !has_exact_name(text)) continue;
        if (!address_waived && !texts_overlap(normalize_location_name(text), address)) continue;
        ranked.push_back(
            {location_candidate_score(location_value, candidate_name(text)), position, candidate_name(text)});
    }
    std::ranges::stable_sort(ranked, std::greater(), &RankedCandidate::score);
    return ranked;
}

}  // namespace vantelo::creator_page
