// Tells which card is the work of a record. The page gives works no id, cuts long titles and mixes date formats.
#pragma once

#include <vector>

#include "store/rules/work_title.h"
#include "violation/rules/work.h"

namespace vantelo::violation {

inline constexpr int WORK_SEARCH_QUERY_LENGTH = 68;

// The identity under which a work is stored: 40 hexadecimal digits.
QString work_key(const QString& account_name, const QString& title, const QString& publish_time,
                 const QString& work_url);

QString work_search_query(const QString& title);
bool visible_work_title_matches(const QString& expected, const QString& candidate);
// Whether the search box holds the query, or as much of a long one as it takes.
bool search_value_accepts(const QString& query, const QString& shown);

// The first date of the text with its time, as printed.
QString printed_publish_time(const QString& text);
// "YYYY-MM-DD HH:MM", or empty when the text names no minute.
QString normalize_publish_minute(const QString& text);

// Title and minute agree. Never for a record without a title or without a minute.
bool is_same_work(const ViolationRecord& record, const Work& candidate);
// The card also shows the record's risk: this one may be deleted.
bool is_flagged_work(const ViolationRecord& record, const Work& candidate);

// Positions in `candidates`.
std::vector<int> matching_work_indices(const ViolationRecord& record, const std::vector<Work>& candidates);
std::vector<int> matching_work_identity_indices(const ViolationRecord& record, const std::vector<Work>& candidates);

}  // namespace vantelo::violation
