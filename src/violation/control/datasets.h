// The violation history as the page's tables show it.
#pragma once

#include <array>
#include <vector>

#include "store/account.h"
#include "violation/records/violation_record.h"

namespace vantelo::violation {

struct DatasetRow {
    QString id;
    QStringList values;
    // The values as one lower-case text, for the keyword.
    QString haystack;
};
using Dataset = std::vector<DatasetRow>;

struct Datasets {
    // One row per record, per risk type, and per account with the riskiest first.
    Dataset records;
    Dataset overview;
    Dataset risk;
    // Accounts involved, records, those of a high risk, those awaiting their second review.
    std::array<int, 4> metrics{};
    // "YYYY-MM" of the discoveries, the latest first.
    QStringList months;
};

// `records` come newest first.
Datasets build_datasets(const std::vector<ViolationRecord>& records, const std::vector<Account>& accounts);

// "处置失败" stands for every failed handling; any other value must occur in the cell.
bool violation_filter_value_matches(const QString& filter, const QString& cell);

}  // namespace vantelo::violation
