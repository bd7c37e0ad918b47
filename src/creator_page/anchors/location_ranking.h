// Which of the listed places is the one that a row names. A similar place is never good enough.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vantelo::creator_page {

// 1000 for the same name, -1000 when either is empty, and otherwise higher the more alike the two are.
double location_candidate_score(const QString& target, const QString& candidate);

struct ExpectedPlace {
    QString name;
    QString address;
};

struct RankedCandidate {
    double score = 0;
    // In the list that was ranked.
    int position = 0;
    QString name;
};

// The acceptable ones of the candidates' texts (the name on the first line), best first. Without an expected name
// `location_value` is expected. `fresh_id_verified` waives the address when only one candidate has the name.
std::vector<RankedCandidate> rank_creator_location_candidates(const QStringList& candidate_texts,
                                                              const QString& location_value,
                                                              const ExpectedPlace& expected = {},
                                                              bool fresh_id_verified = false);

}  // namespace vantelo::creator_page
