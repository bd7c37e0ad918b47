#include "creator_page/steps/mention_text.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "store/rules/work_title.h"

namespace vantelo::creator_page {
namespace {

const QRegularExpression& MENTION = caption_mention_pattern();

QString bare_name(const QString& text) {
    static const auto LEADING_AT = regex("^@+");
    return trim(trim(text).remove(LEADING_AT));
}

QStringList name_lines(const QString& text) {
    QStringList names;
    for (const QString& line : text_lines(text)) {
        if (!contains_any(line, {"抖音号", "粉丝"})) names.append(bare_name(line));
    }
    names.removeAll({});
    return names;
}

}  // namespace

QStringList split_topics(const QString& topics) {
    return collapse_whitespace(topics).split(' ', Qt::SkipEmptyParts);
}

QStringList caption_mentions(const QString& caption) {
    QStringList names;
    for (auto matches = MENTION.globalMatch(caption); matches.hasNext();) names.append(matches.next().captured(1));
    return names;
}

QString plain_copy(const QString& caption) {
    static const auto BLANKS = regex("[ \\t]{2,}");
    return trim(QString(caption).remove(MENTION).replace(BLANKS, " "));
}

QString typed_description(const QString& caption, const QString& topics) {
    QStringList parts = {caption};
    for (const QString& topic : split_topics(topics)) parts << '#' + topic;
    parts.removeAll({});
    return parts.join('\n');
}

bool mention_commit_is_new(const MentionCommitState& baseline, const MentionCommitState& now, const QString& name) {
    static const auto DOUYIN_ID = regex("^[A-Za-z0-9_-]+$");
    if (!name.contains(DOUYIN_ID)) return now.semantic_count > baseline.semantic_count;
    // The page replaces an id by the account's nickname.
    return !now.literal_query_visible && (now.mention_text_count > baseline.mention_text_count ||
                                          now.mention_line_count > baseline.mention_line_count);
}

int mention_candidate_score(const QString& name, const QString& text) {
    static const auto ID = regex(R"(抖音号\s*[：:]?\s*([A-Za-z0-9_-]+))");
    const QString needle = fold_case(bare_name(name));
    if (needle.isEmpty() || text.count("抖音号") != 1) return 0;
    if (fold_case(ID.match(text).captured(1)) == needle) return 1000;
    return std::ranges::any_of(name_lines(text), [&](const QString& line) { return fold_case(line) == needle; }) ? 800
                                                                                                                 : 0;
}

QString mention_candidate_display_name(const QString& name, const QString& text) {
    return first_non_empty({name_lines(text).value(0), bare_name(text.section("粉丝", 0, 0)), bare_name(name)});
}

}  // namespace vantelo::creator_page

namespace vantelo::creator_page {

QString bare_topic(const QString& topic) {
    static const auto LEADING_HASH = regex("^[#＃]+");
    return QString(topic).remove(LEADING_HASH);
}

QStringList topics_in(const QString& text) {
    static const auto TOPIC = regex(R"([#＃]([^\s#＃@]+))");
    QStringList topics;
    for (auto matches = TOPIC.globalMatch(text); matches.hasNext();) topics.append(matches.next().captured(1));
    return topics;
}

}  // namespace vantelo::creator_page
