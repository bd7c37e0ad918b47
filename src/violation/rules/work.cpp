#include "violation/rules/work.h"

#include "base/text.h"
#include "violation/rules/risk.h"
#include "violation/rules/work_identity.h"

namespace vantelo::violation {
namespace {

std::array<QString, 5> counters_in(const QString& details) {
    static const QStringList LABELS = {"播放", "点赞", "评论", "分享", "收藏"};
    static const auto COUNTER = regex('(' + LABELS.join('|') + R"()\s*[：:]?\s*(\d+(?:\.\d+)?\s*[万wW]?))");
    std::array<QString, 5> counters;
    for (auto matches = COUNTER.globalMatch(collapse_whitespace(details)); matches.hasNext();) {
        const auto match = matches.next();
        if (QString& counter = counters[LABELS.indexOf(match.captured(1))]; counter.isEmpty())
            counter = trim(match.captured(2));
    }
    return counters;
}

// For a card without a title element. Takes the line out of `details`.
QString take_title_line(QString& details) {
    QStringList lines = split_lines(details);
    const auto line = std::ranges::find_if(lines, [](const QString& text) { return text_length(trim(text)) > 2; });
    if (line == lines.end()) return UNTITLED_WORK;
    const QString title = trim(*line);
    // A card without a caption begins with its date, which is still needed.
    if (printed_publish_time(title) != title) lines.erase(line);
    details = lines.join('\n');
    return title;
}

}  // namespace

Work payload_metadata(const Json& payload, const QString& account_name) {
    static const auto PINNED = regex(R"((^|\s)置顶(\s|$))");
    const auto text = [&](const char* key) { return trim(to_text(member(payload, key))); };
    QString details = text("details");

    Work work{.work_title = text("title"), .work_url = text("href"), .cover_url = text("cover_url")};
    // The status line is where the platform speaks. Elsewhere the card may print what the owner chose, such as a
    // visibility of "仅自己可见", in the platform's own words.
    if (is_truthy(member(payload, "has_status"))) {
        work.verdict_text = text("status");
    } else if (is_truthy(member(payload, "has_title"))) {
        work.verdict_text = details;
    }
    work.is_pinned = details.contains(PINNED);
    if (work.work_title.isEmpty()) work.work_title = take_title_line(details);
    work.publish_time = printed_publish_time(details);
    work.raw_status = first_non_empty({text("status"), trim(details)});
    work.counters = counters_in(details);
    work.work_key = work_key(account_name, work.work_title, work.publish_time, work.work_url);
    return work;
}

std::optional<ViolationRecord> finding_of(const Work& work, const Account& account) {
    const auto risk = classify_risk(work.verdict_text);
    if (!risk) return std::nullopt;
    return ViolationRecord{.account_name = account.name,
                           .douyin_id = account.douyin_id,
                           .account_group = account.group,
                           .work_key = work.work_key,
                           .work_title = work.work_title,
                           .publish_time = work.publish_time,
                           .risk_type = risk->type,
                           .reason = risk->reason,
                           .raw_status = work.raw_status,
                           .work_url = work.work_url};
}

}  // namespace vantelo::violation
