#include "store/rules/work_title.h"

#include "base/path.h"
#include "base/text.h"

namespace vantelo {
namespace {

// Blanks and line breaks fall where the page puts them, so they are left out of every comparison.
QString comparable(const QString& title) {
    return remove_whitespace(normalize_work_title_for_match(title));
}

}  // namespace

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
    return is_long_enough_to_be_cut(shown) && typed.contains(shown);
}

}  // namespace vantelo
