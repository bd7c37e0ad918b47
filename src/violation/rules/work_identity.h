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

// For the second and later of works that show the same title, time and link on one screen, which are works of their
// own although nothing on the page tells them apart.
QString twin_work_key(const QString& work_key, int occurrence);

QString work_search_query(const QString& title);
// The candidate shows the expected title, whole or cut off where the expected one goes on.
bool visible_work_title_matches(const QString& expected, const QString& candidate);
// Both print the same text, and both whole or both cut off.
bool shown_titles_alike(const QString& one, const QString& other);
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

// The work that a link names, whatever form of address it takes: the value of a parameter such as "modal_id", else
// the last part of its path.
QString linked_work_id(const QString& url);
// Both show a link, and to different works: the link tells the two works apart.
bool links_differ(const ViolationRecord& record, const Work& candidate);
// The card is the record's work as far as the page can tell: title, minute, link and risk.
bool is_target_work(const ViolationRecord& record, const Work& candidate);
// A prompt that names a work by `named`, whole or cut off, names the record's.
bool named_work_matches(const ViolationRecord& record, const QString& named);
// Of `works`, how many could be the record's and cannot be told from one another.
int indistinguishable_works(const ViolationRecord& record, const std::vector<Work>& works);

// Positions in `candidates`.
std::vector<int> matching_work_indices(const ViolationRecord& record, const std::vector<Work>& candidates);
std::vector<int> matching_work_identity_indices(const ViolationRecord& record, const std::vector<Work>& candidates);

}  // namespace vantelo::violation
