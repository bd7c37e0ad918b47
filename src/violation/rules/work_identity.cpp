#include "violation/rules/work_identity.h"

#include "base/text.h"
#include "platform/digest.h"
#include "violation/rules/risk.h"

namespace vantelo::violation {
namespace {

const auto PUBLISH_TIME = regex(R"((20\d{2})[年./-](\d{1,2})[月./-](\d{1,2})日?(?:\s+(\d{1,2}):(\d{2}))?)");

std::vector<int> indices_where(const ViolationRecord& record, const std::vector<Work>& candidates,
                               bool (*test)(const ViolationRecord&, const Work&)) {
    std::vector<int> indices;
    for (int index = 0; index < std::ssize(candidates); ++index) {
        if (test(record, candidates[index])) indices.push_back(index);
    }
    return indices;
}

// A work's link without what the page adds to it for tracking.
QString bare_link(const QString& url) {
    return url.section('?', 0, 0);
}

}  // namespace

QString work_key(const QString& account_name, const QString& title, const QString& publish_time,
                 const QString& work_url) {
    return platform::sha1_hex(QStringList{account_name, title, publish_time, bare_link(work_url)}.join('|').toUtf8());
}

QString twin_work_key(const QString& work_key, int occurrence) {
    return occurrence <= 1 ? work_key : platform::sha1_hex(fmt("{}|{}", work_key, occurrence).toUtf8());
}

QString work_search_query(const QString& title) {
    return first_chars(normalize_work_title(title), WORK_SEARCH_QUERY_LENGTH);
}

bool visible_work_title_matches(const QString& expected, const QString& candidate) {
    const QString query = normalize_work_title_for_match(work_search_query(expected));
    const QString shown = normalize_work_title_for_match(candidate);
    if (!is_long_enough_to_be_cut(query)) return !query.isEmpty() && shown == query;
    return shown.startsWith(query) || (is_long_enough_to_be_cut(shown) && query.startsWith(shown));
}

bool search_value_accepts(const QString& query, const QString& shown) {
    const QString wanted = normalize_work_title(query);
    const QString kept = normalize_work_title(shown);
    return !wanted.isEmpty() &&
           (kept.startsWith(wanted) || (is_long_enough_to_be_cut(kept) && wanted.startsWith(kept)));
}

QString printed_publish_time(const QString& text) {
    return PUBLISH_TIME.match(text).captured();
}

QString normalize_publish_minute(const QString& text) {
    const auto match = PUBLISH_TIME.match(text);
    if (match.captured(4).isEmpty()) return {};
    const auto part = [&](int group) { return nfkc(match.captured(group)).toInt(); };
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", part(1), part(2), part(3), part(4), part(5));
}

bool is_same_work(const ViolationRecord& record, const Work& candidate) {
    const QString minute = normalize_publish_minute(record.publish_time);
    return !minute.isEmpty() && minute == normalize_publish_minute(candidate.publish_time) &&
           normalize_work_title(record.work_title) != UNTITLED_WORK &&
           visible_work_title_matches(record.work_title, candidate.work_title);
}

bool is_flagged_work(const ViolationRecord& record, const Work& candidate) {
    return is_same_work(record, candidate) && shows_risk(candidate.verdict_text, record.risk_type);
}

bool links_differ(const ViolationRecord& record, const Work& candidate) {
    const QString expected = bare_link(record.work_url);
    const QString shown = bare_link(candidate.work_url);
    return !expected.isEmpty() && !shown.isEmpty() && expected != shown;
}

bool is_target_work(const ViolationRecord& record, const Work& candidate) {
    return is_flagged_work(record, candidate) && bare_link(record.work_url) == bare_link(candidate.work_url);
}

bool named_work_matches(const ViolationRecord& record, const QString& named) {
    return visible_work_title_matches(record.work_title, named);
}

int indistinguishable_works(const ViolationRecord& record, const std::vector<Work>& works) {
    return static_cast<int>(std::ranges::count_if(
        works, [&](const Work& work) { return is_same_work(record, work) && !links_differ(record, work); }));
}

std::vector<int> matching_work_indices(const ViolationRecord& record, const std::vector<Work>& candidates) {
    return indices_where(record, candidates, is_flagged_work);
}

std::vector<int> matching_work_identity_indices(const ViolationRecord& record, const std::vector<Work>& candidates) {
    return indices_where(record, candidates, is_same_work);
}

}  // namespace vantelo::violation
