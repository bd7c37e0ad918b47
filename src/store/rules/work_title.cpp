#include "store/rules/work_title.h"

#include "base/path.h"
#include "base/text.h"

namespace vantelo {
namespace {

// Blanks and line breaks fall where the page puts them, so they are left out of every comparison.
QString comparable(const QString& title) {
    return remove_whitespace(normalize_work_title_for_match(title));
}

QString without_mentions(const QString& text) {
    return QString(text).remove(caption_mention_pattern());
}

qsizetype mention_count(const QString& text) {
    qsizetype count = 0;
    for (auto matches = caption_mention_pattern().globalMatch(text); matches.hasNext(); matches.next()) ++count;
    return count;
}

}  // namespace

const QRegularExpression& caption_mention_pattern() {
    static const auto MENTION = regex(R"((?<!@)@([^\s@#，,。;；！!？?、（）()【】\[\]]+))");
    return MENTION;
}

bool is_long_enough_to_be_cut(const QString& title) {
    return text_length(title) >= MIN_TRUNCATED_TITLE_MATCH_LENGTH;
}

QString normalize_work_title(const QString& title) {
    return trim_right(collapse_whitespace(title), ".。… ");
}

QString normalize_work_title_for_match(const QString& title) {
    return normalize_work_title(title).replace('[', "【").replace(']', "】");
}

bool listed_title_fits_post(const QString& listed, const QString& caption, const QString& description,
                            const QString& media_path) {
    const QString shown = comparable(listed);
    const QString typed = comparable(description);
    if (shown.isEmpty()) return true;
    if (shown == comparable(file_name(media_path)) || shown == comparable(file_stem(media_path))) return true;
    if (typed.isEmpty()) return shown == UNTITLED_WORK;
    if (shown == typed || shown == comparable(caption)) return true;
    // Cut off at the end, or one line of a description of several.
    if (is_long_enough_to_be_cut(shown) && typed.contains(shown)) return true;

    const qsizetype mentions = mention_count(description);
    if (mentions == 0) return false;
    const QString text = comparable(without_mentions(listed));
    const QString typed_text = comparable(without_mentions(description));
    if (mention_count(listed) == mentions && (text == typed_text || text == comparable(without_mentions(caption))))
        return true;
    // Cut off before its mentions, which stand after the rest of the caption.
    return mention_count(listed) < mentions && is_long_enough_to_be_cut(text) && text != typed_text &&
           typed_text.contains(text);
}

}  // namespace vantelo
