// The text rules of captions, topics and mentions.
#pragma once

#include <QStringList>

namespace vantelo::creator_page {

QStringList split_topics(const QString& topics);
// The names after "@", in order, repeats included.
QStringList caption_mentions(const QString& caption);
// The caption without its mentions.
QString plain_copy(const QString& caption);
// What the caption editor is given for a row: the caption, then each topic of the topic cell as "#word".
QString typed_description(const QString& caption, const QString& topics);

// What the caption editor holds at one moment.
struct MentionCommitState {
    int semantic_count = 0;
    int mention_line_count = 0;
    int mention_text_count = 0;
    // The typed query still stands there.
    bool literal_query_visible = false;
    // The name on each account token of the page, in lower case.
    QStringList token_names = {};
};
// Whether the page has by itself turned the query into an account token.
bool mention_commit_is_new(const MentionCommitState& baseline, const MentionCommitState& now, const QString& name);

// For the text of a picker entry: 1000 for the exact Douyin id, 800 for the exact nickname, else 0.
int mention_candidate_score(const QString& name, const QString& text);
// The nickname that its token will show.
QString mention_candidate_display_name(const QString& name, const QString& text);

}  // namespace vantelo::creator_page

namespace vantelo::creator_page {

// The topic word without a "#" or "＃" of its own in front.
QString bare_topic(const QString& topic);
// The topics written as "#word" in a text, without their "#".
QStringList topics_in(const QString& text);

}  // namespace vantelo::creator_page
