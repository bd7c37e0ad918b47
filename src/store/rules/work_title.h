// How the works list shows a work's title: long ones cut off, brackets written either way, blanks as it likes.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace vantelo {

// What the list shows for a work without a description.
inline const QString UNTITLED_WORK = "无作品描述";
// A shorter title counts only when it is shown whole.
inline constexpr int MIN_TRUNCATED_TITLE_MATCH_LENGTH = 24;

// One blank for each run of white space, and no dots or ellipsis at the end.
QString normalize_work_title(const QString& title);
// The same with the brackets made alike, for comparing only.
QString normalize_work_title_for_match(const QString& title);
// Whether the list may show only the beginning of the title and still be taken for it.
bool is_long_enough_to_be_cut(const QString& title);

// A mention in a caption: "@" and the name after it, which ends at a blank or a mark.
const QRegularExpression& caption_mention_pattern();

// Whether the title that the works list shows for a work can be that of a post with this description (the caption,
// then its topics, as typed) or of the file at `media_path`. The list may show the description whole, cut off, one of
// its lines, the caption without the topics, or the file's name. A list that shows no title tells nothing. The editor
// takes a caption's mentions after the rest of it, and shows them by nickname: the list may show as many mentions
// elsewhere, around the same text.
bool listed_title_fits_post(const QString& listed, const QString& caption, const QString& description,
                            const QString& media_path);

}  // namespace vantelo
