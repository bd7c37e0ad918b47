#include "violation/rules/work_identity.h"

#include <QUrl>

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

// The page prints a title that it cut with an ellipsis at its end.
bool shows_cut(const QString& title) {
    const QString shown = trim(title);
    return shown.endsWith("…") || shown.endsWith("...");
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
    if (shown == query) return true;
    // A longer title that holds the whole of the expected one is another work's. Only a cut may leave something out.
    const bool expected_is_cut =
        shows_cut(expected) || text_length(normalize_work_title(expected)) > text_length(query);
    if (shown.startsWith(query)) return expected_is_cut;
    return shows_cut(candidate) && is_long_enough_to_be_cut(shown) && query.startsWith(shown);
}

bool shown_titles_alike(const QString& one, const QString& other) {
    return shows_cut(one) == shows_cut(other) &&
           normalize_work_title_for_match(one) == normalize_work_title_for_match(other);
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

QString linked_work_id(const QString& url) {
    static const auto ID_PARAMETER =
        regex(R"([?&#](?:[a-z]+_)?id=([^&#]+))", QRegularExpression::CaseInsensitiveOption);
    if (const auto match = ID_PARAMETER.match(url); match.hasMatch()) return match.captured(1);
    const QStringList segments = QUrl(url).path().split('/', Qt::SkipEmptyParts);
    return segments.isEmpty() ? bare_link(url) : segments.last();
}

bool links_differ(const ViolationRecord& record, const Work& candidate) {
    return !record.work_url.isEmpty() && !candidate.work_url.isEmpty() &&
           linked_work_id(record.work_url) != linked_work_id(candidate.work_url);
}

bool is_target_work(const ViolationRecord& record, const Work& candidate) {
    return is_flagged_work(record, candidate) && record.work_url.isEmpty() == candidate.work_url.isEmpty() &&
           !links_differ(record, candidate);
}

bool named_work_matches(const ViolationRecord& record, const QString& named) {
    // A prompt may name the work by its start alone.
    if (shows_cut(named)) {
        const QString start = normalize_work_title_for_match(named);
        const QString title = normalize_work_title_for_match(record.work_title);
        if (!start.isEmpty() && (title.startsWith(start) || (shows_cut(record.work_title) && start.startsWith(title))))
            return true;
    }
    return visible_work_title_matches(record.work_title, named);
}

int indistinguishable_works(const ViolationRecord& record, const std::vector<Work>& works) {
    return static_cast<int>(std::ranges::count_if(works, [&](const Work& work) {
        return is_same_work(record, work) && shown_titles_alike(record.work_title, work.work_title) &&
               !links_differ(record, work);
    }));
}

std::vector<int> matching_work_indices(const ViolationRecord& record, const std::vector<Work>& candidates) {
    return indices_where(record, candidates, is_flagged_work);
}

std::vector<int> matching_work_identity_indices(const ViolationRecord& record, const std::vector<Work>& candidates) {
    return indices_where(record, candidates, is_same_work);
}

}  // namespace vantelo::violation
