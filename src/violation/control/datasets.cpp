#include "violation/control/datasets.h"

#include <QHash>
#include <map>
#include <set>

#include "base/text.h"

namespace vantelo::violation {
namespace {

constexpr int HIGH_RISK_WEIGHT = 30;

int weight_of(const QString& risk_type) {
    static const QHash<QString, int> WEIGHTS = {{"审核不通过", HIGH_RISK_WEIGHT},
                                                {"禁止播放", HIGH_RISK_WEIGHT},
                                                {"明确违规下架", HIGH_RISK_WEIGHT},
                                                {"减少推荐", 15},
                                                {"流量减少", 12},
                                                {"私密", 3}};
    return WEIGHTS.value(risk_type, 5);
}

struct Tally {
    void add(const ViolationRecord& record) {
        const QString& state = record.handling_status;
        ++count;
        high += weight_of(record.risk_type) == HIGH_RISK_WEIGHT;
        // A deletion that the list did not confirm waits for the operator's look like a review.
        const bool unconfirmed = state == status::DELETED_STILL_LISTED || state == status::DELETION_UNCONFIRMED;
        in_review += state == status::AWAITING_REVIEW || unconfirmed;
        pending += state == status::AWAITING_DELETION || state == status::AWAITING_REVIEW ||
                   state == status::SURGE_PAUSED || unconfirmed;
        // A finding that the rules only record is still up on the platform: nothing has been done about it.
        handled += state == status::DELETED;
        score = std::min(100, score + weight_of(record.risk_type));
        last_seen_at = std::max(last_seen_at, record.last_seen_at);
        accounts.insert(record.account_name);
    }

    int count = 0;
    int high = 0;
    int in_review = 0;
    int pending = 0;
    int handled = 0;
    int score = 0;
    QString last_seen_at;
    std::set<QString> accounts;
};

DatasetRow row(const QString& id, const QStringList& values) {
    return {id, values, values.join(' ').toLower()};
}

QString number(int value) {
    return QString::number(value);
}

// 3 for "高风险" down to 0 for "正常". An account is never rated below its worst work: one high-risk work makes it a
// high-risk account, whatever its score.
int level_rank(const Tally& tally) {
    if (tally.high > 0 || tally.score >= 70) return 3;
    return tally.score >= 40 ? 2 : tally.score > 0 ? 1 : 0;
}

QString level_of(const Tally& tally) {
    constexpr const char* LEVELS[] = {"正常", "低风险", "中风险", "高风险"};
    return LEVELS[level_rank(tally)];
}

Dataset overview_rows(const std::vector<ViolationRecord>& records) {
    std::map<QString, Tally> by_type;
    for (const ViolationRecord& record : records) by_type[record.risk_type].add(record);
    Dataset rows;
    for (const auto& [type, tally] : by_type) {
        rows.push_back(
            row(type, {type, QStringList(tally.accounts.begin(), tally.accounts.end()).join("、"), number(tally.count),
                       number(tally.pending), number(tally.handled), tally.last_seen_at, "持续保留"}));
    }
    return rows;
}

Dataset risk_rows(const std::vector<ViolationRecord>& records, const std::vector<Account>& accounts) {
    std::vector<std::pair<Account, Tally>> entries;
    QHash<QString, size_t> positions;
    const auto enter = [&](const Account& account) {
        positions.insert(account.name, entries.size());
        entries.emplace_back(account, Tally());
    };
    for (const Account& account : accounts) {
        if (!positions.contains(account.name)) enter(account);
    }
    for (const ViolationRecord& record : records) {
        if (!positions.contains(record.account_name)) enter({.name = record.account_name});
        entries[positions[record.account_name]].second.add(record);
    }
    std::ranges::stable_sort(entries, std::greater(),
                             [](const auto& entry) { return std::pair(level_rank(entry.second), entry.second.score); });

    Dataset rows;
    for (const auto& [account, tally] : entries) {
        rows.push_back(
            row(account.name, {account.name, account.douyin_id, account.group, number(tally.count), number(tally.high),
                               number(tally.pending), number(tally.score), level_of(tally)}));
    }
    return rows;
}

}  // namespace

Datasets build_datasets(const std::vector<ViolationRecord>& records, const std::vector<Account>& accounts) {
    Datasets sets{.overview = overview_rows(records), .risk = risk_rows(records, accounts)};
    Tally total;
    for (const ViolationRecord& record : records) {
        total.add(record);
        if (const QString month = record.discovered_at.left(7); !sets.months.endsWith(month)) sets.months.append(month);
        sets.records.push_back(
            row(record.id,
                {record.account_name + " · " + record.work_title, first_non_empty({record.publish_time, "—"}),
                 record.discovered_at, record.risk_type, record.reason, record.rule_action, record.handling_status}));
    }
    sets.metrics = {static_cast<int>(total.accounts.size()), total.count, total.high, total.in_review};
    return sets;
}

bool violation_filter_value_matches(const QString& filter, const QString& cell) {
    return filter == status::FAILED ? VIOLATION_FAILURE_STATUSES.contains(trim(cell)) : cell.contains(filter);
}

}  // namespace vantelo::violation
