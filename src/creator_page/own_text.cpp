#include "creator_page/own_text.h"

#include "base/text.h"
#include "creator_page/steps/mention_text.h"

namespace vantelo::creator_page {
namespace {

// A shorter piece, such as "验证码", may as well be part of one of the site's own sentences.
constexpr int UNMISTAKABLE_LENGTH = 12;

QString squeezed(QString text) {
    static const auto UNSEEN = regex(R"([\s\x{200B}-\x{200D}\x{FEFF}])");
    return text.remove(UNSEEN);
}

bool is_unmistakable(const QString& piece) {
    return piece.startsWith('#') || piece.startsWith('@') || text_length(piece) >= UNMISTAKABLE_LENGTH;
}

}  // namespace

void OwnText::add(const QString& caption, const QString& topics) {
    QStringList pieces = split_lines(caption) + split_lines(plain_copy(caption));
    for (const QString& name : caption_mentions(caption)) pieces.append('@' + name);
    for (const QString& topic : split_topics(topics)) pieces.append('#' + topic);
    for (const QString& piece : pieces) pieces_.append(squeezed(piece));
    pieces_.removeAll({});
    pieces_.removeDuplicates();
    std::stable_sort(pieces_.begin(), pieces_.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

QString OwnText::removed_from(const QString& page_text) const {
    if (pieces_.isEmpty()) return page_text;
    QStringList lines = page_text.split('\n');
    for (QString& line : lines) {
        // Most lines of a large page hold not even the first character of a piece.
        const auto may_hold = [&](const QString& piece) { return line.contains(piece.front()); };
        if (std::ranges::any_of(pieces_, may_hold)) line = line_without(line);
    }
    return lines.join('\n');
}

QString OwnText::line_without(const QString& line) const {
    static const auto MENTION = regex(R"(@\S+)");
    static const auto ELLIPSIS = regex(R"((…|\.{3})$)");
    const QString whole = squeezed(line);
    // `certain` loses only what cannot be the site's; `rest` loses all that may be ours.
    QString certain = whole;
    for (const QString& piece : pieces_) {
        if (is_unmistakable(piece)) certain.remove(piece);
    }
    // A mention shows the nickname, whichever name was typed.
    QString rest = line.contains('@') ? squeezed(QString(line).remove(MENTION)) : whole;
    for (const QString& piece : pieces_) rest.remove(piece);

    const bool cut_short =
        (rest.endsWith(u'…') || rest.endsWith("...")) && std::ranges::any_of(pieces_, [&](const QString& piece) {
            return piece.startsWith(QString(rest).remove(ELLIPSIS));
        });
    if (rest.isEmpty() || certain.isEmpty() || cut_short) return {};
    return certain == whole ? line : certain;
}

}  // namespace vantelo::creator_page
