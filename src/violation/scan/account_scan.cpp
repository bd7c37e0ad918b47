#include "violation/scan/account_scan.h"

#include "base/text.h"
#include "violation/page/card_collector.h"
#include "violation/page/data_centre.h"
#include "violation/page/review_reader.h"
#include "violation/rules/schedule.h"
#include "violation/rules/work_identity.h"
#include "violation/scan/open_account.h"
#include "violation/scan/work_removal.h"
#include "violation/statistics/reporter.h"

namespace vantelo::violation {
namespace {

constexpr int LOAD_ATTEMPTS = 3;

Handling second_review(const std::optional<ViolationRecord>& known, int minutes, const QDateTime& now) {
    if (!known) return {status::AWAITING_REVIEW, fmt("首次发现，至少 {} 分钟后再次复核", minutes)};
    if (review_is_due(*known, minutes, now))
        return {status::REVIEW_CONFIRMED, fmt("间隔至少 {} 分钟后再次检测，异常状态仍存在", minutes)};
    const qint64 remaining = minutes * qint64{60} - parse_moment(known->discovered_at).secsTo(now);
    return {status::AWAITING_REVIEW, fmt("等待二次复核，约剩余 {} 分钟", (remaining + 59) / 60)};
}

class AccountScan {
public:
    AccountScan(const MonitorContext& context, const Visit& visit, const ViolationSettings& settings)
        : context_(context),
          visit_(visit),
          settings_(settings),
          records_(context.records),
          browser_(context.browsers, visit),
          result_{visit.account.name} {}

    ScanResult run() {
        ignoring_errors([&] {
            statistics_.emplace(context_.statistics, context_.clock, visit_.account, settings_.scan_limit,
                                context_.client_version);
        });
        try {
            read_works();
            const std::vector<ViolationRecord> to_delete = record_findings();
            delete_works(to_delete);
            settle_pending_reviews();
            result_.result = visit_.stopped() ? SCAN_STOPPED : SCAN_COMPLETED;
            if (statistics_) finish_statistics();
            records_.record_scan(result_.account, result_.result, result_.risk_count);
        } catch (const std::exception& error) {
            fail(error);
        }
        return result_;
    }

private:
    // Statistics never fail a scan.
    void report(const std::function<void(ViolationStatisticsReporter&)>& step) {
        if (statistics_) ignoring_errors([&] { step(*statistics_); });
    }

    void read_works() {
        visit_.log("开始违规巡检，正在连接独立账号浏览器");
        visit_.stage("连接账号浏览器");
        for (int attempt = 1; !try_collect(attempt); ++attempt) {
            visit_.log(fmt("第 {} 次加载被刷新或网络响应超时，正在重建独立浏览器会话后继续重试", attempt));
            browser_.close();
            visit_.pause(attempt * 1s);
            if (visit_.stopped()) return;
        }
        result_.scanned_count = static_cast<int>(read_.works.size());
        report([&](auto& statistics) { statistics.snapshots(read_.works, read_.advertised_count); });

        enrich_review_details(browser_.list(), read_.findings);
        std::erase_if(read_.findings,
                      [&](const ViolationRecord& finding) { return !settings_.is_enabled(finding.risk_type); });
        result_.risk_count = static_cast<int>(read_.findings.size());
        visit_.stage(fmt("已读取 {} 条作品，发现 {} 条异常", result_.scanned_count, result_.risk_count));
    }

    // False when another attempt may succeed.
    bool try_collect(int attempt) {
        browser_.start();
        try {
            browser_.list().open_manage_page();
            visit_.log(fmt("作品管理页已稳定加载，最多排查 {} 条作品", settings_.scan_limit));
            read_ = collect_cards(browser_.list(), settings_.scan_limit);
            return true;
        } catch (const Error& error) {
            if (attempt == LOAD_ATTEMPTS || !(is_transient_page_error(error) || error.message().contains("加载超时")))
                throw;
            return false;
        }
    }

    // Returns those to delete.
    std::vector<ViolationRecord> record_findings() {
        // Read before the findings are saved: a deleted work that still shows would drop out of the count.
        budget_.emplace(settings_, records_.daily_auto_actions(result_.account));
        const bool surge = settings_.surge_pause && result_.risk_count > settings_.once_limit;
        if (surge)
            visit_.log(fmt("一次发现 {} 条异常，超过单次处置上限；已触发激增保护，本次只留记录不自动删除",
                           result_.risk_count));

        std::vector<ViolationRecord> to_delete;
        for (ViolationRecord& finding : read_.findings) {
            if (visit_.stopped()) break;
            apply_rule(finding);
            finding.id = records_.upsert_record(finding);
            visit_.log(
                fmt("发现异常：{} / {}；规则动作：{}", finding.risk_type, finding.work_title, finding.rule_action));
            if (finding.rule_action != ACTION_DELETE) continue;
            if (surge) {
                records_.update_action(finding.id, {status::SURGE_PAUSED, "超过单次处置上限，等待人工确认"});
            } else {
                to_delete.push_back(finding);
            }
        }
        return to_delete;
    }

    void apply_rule(ViolationRecord& finding) const {
        finding.rule_action = settings_.action_for(finding.risk_type);
        Handling handling{finding.rule_action == ACTION_DELETE ? status::AWAITING_DELETION : status::RECORDED};
        if (finding.rule_action == ACTION_REVIEW) {
            handling = second_review(records_.find_record(finding.account_name, finding.work_key, finding.risk_type),
                                     settings_.review_interval_minutes(), visit_.clock.now());
        }
        finding.handling_status = handling.status;
        finding.action_result = handling.result;
    }

    void delete_works(const std::vector<ViolationRecord>& findings) {
        if (findings.empty() || visit_.stopped()) return;
        visit_.log(fmt(
            "第一阶段巡检记录完成：已读取 {} 条作品，保存 {} 条异常记录；第二阶段开始按作品标题和发布时间搜索处置 {} 条",
            result_.scanned_count, result_.risk_count, findings.size()));
        for (int number = 1; const ViolationRecord& finding : findings) {
            if (visit_.stopped()) return;
            visit_.stage(fmt("处置异常作品 {}/{} · 已删除 {} 条", number++, findings.size(), result_.auto_deleted));
            if (budget_->run_limit_reached()) {
                records_.update_action(finding.id, {status::OVER_RUN_LIMIT, "本次自动处置额度已用完"});
            } else if (budget_->daily_limit_reached()) {
                records_.update_action(finding.id, {status::OVER_DAILY_LIMIT, "今天自动处置额度已用完"});
            } else {
                delete_one(finding);
            }
        }
    }

    void delete_one(const ViolationRecord& finding) {
        // Works that show the same title and minute and no link of their own: no search can single one out.
        if (indistinguishable_works(finding, read_.works) > 1) {
            const QString reason = "作品列表中存在多个标题和发布时间相同、无法以链接区分的作品，为避免误删已转人工复核";
            records_.update_action(finding.id, {status::NEEDS_OPERATOR, reason});
            return visit_.log("异常作品未删除：" + reason);
        }
        const Removal removal =
            remove_work(browser_.list(), records_, finding, settings_, context_.data_root, status::FAILED,
                        "已按作品标题、发布时间和风险类型定位到异常作品，正在执行删除");
        if (removal.may_have_deleted()) budget_->use();
        const QString& state = removal.handling.status;
        if (state == status::DELETED) ++result_.auto_deleted;
        records_.update_action(finding.id, removal.handling);
        if (state == status::DELETED) return visit_.log("已删除异常作品：" + finding.work_title);
        if (state == status::DELETED_STILL_LISTED) {
            visit_.log("异常作品删除后仍在列表中，需人工核对：" + finding.work_title);
        } else if (state == status::DELETION_UNCONFIRMED) {
            visit_.log(
                fmt("异常作品删除结果未知，已计入处置额度：{}；{}", finding.work_title, removal.handling.result));
        } else if (!removal.located) {
            return visit_.log("异常作品未删除：" + removal.handling.result);
        } else {
            visit_.log("作品未删除：" + removal.handling.result);
        }
        restore_list(browser_.list());
    }

    void settle_pending_reviews() {
        const QSet<QString> read_keys = work_keys_of(read_.works);
        const int minutes = settings_.review_interval_minutes();
        for (const ViolationRecord& record : records_.pending_reviews(result_.account)) {
            const auto is_this_risk = [&](const ViolationRecord& finding) {
                return finding.work_key == record.work_key && finding.risk_type == record.risk_type;
            };
            if (!settings_.is_enabled(record.risk_type)) {
                records_.update_action(record.id, {status::REVIEW_CANCELLED, "该风险类型已在清理规则中停用"});
            } else if (read_keys.contains(record.work_key) && std::ranges::none_of(read_.findings, is_this_risk) &&
                       review_is_due(record, minutes, visit_.clock.now())) {
                records_.update_action(
                    record.id, {status::RECOVERED, fmt("间隔至少 {} 分钟后再次检测，原异常状态已消失", minutes)});
            }
        }
    }

    void finish_statistics() {
        const RunEnd end = run_end();
        report([&](auto& statistics) { statistics.violations(read_.findings); });
        if (!visit_.stopped()) report_operation_metrics();
        report([&](auto& statistics) { statistics.complete(result_.scanned_count, end); });
        statistics_.reset();
    }

    RunEnd run_end() const {
        if (result_.result == SCAN_STOPPED) return {"cancelled", "user_cancelled"};
        if (result_.scanned_count >= settings_.scan_limit) return {"completed", "configured_limit_reached"};
        if (read_.advertised_count > result_.scanned_count) return {"partial", "lazy_load_incomplete"};
        return {"completed", "platform_end"};
    }

    void report_operation_metrics() {
        const MetricsReports reports{
            .read =
                [&](const QString& label, const Json& record) {
                    statistics_->operation_metrics(record);
                    visit_.log(label + "运营统计已采集并加入可靠回传队列");
                },
            .failed =
                [&](const QString& label, const Error& error) {
                    visit_.log(fmt("{}运营统计未采集：{}；继续采集其他周期", label, error_sentence(error)));
                }};
        visit_.stage("采集运营统计");
        try {
            const int periods =
                collect_operation_metrics(browser_.list().page(), visit_, statistics_->account_uid(), reports);
            visit_.log(fmt("抖音运营统计采集完成：成功 {}/3 个周期；作品巡检数据与运营统计分别回传", periods));
        } catch (const Error& error) {
            visit_.log(fmt("作品巡检数据已记录，但运营统计本次未采集：{}；不影响违规巡检结果", error_sentence(error)));
        }
    }

    void fail(const std::exception& error) {
        result_.result = SCAN_FAILED;
        result_.error = error_sentence(error);
        report([&](auto& statistics) { statistics.complete(result_.scanned_count, {"failed", error_kind(error)}); });
        // The database may be what failed.
        ignoring_errors([&] { records_.record_scan(result_.account, SCAN_FAILED, result_.risk_count, result_.error); });
        visit_.log("巡检异常：" + result_.error);
    }

    const MonitorContext& context_;
    const Visit& visit_;
    const ViolationSettings& settings_;
    ViolationRecordStore& records_;
    OpenAccount browser_;
    // Nothing without a member, and once the run is reported complete.
    std::optional<ViolationStatisticsReporter> statistics_;
    std::optional<DeletionBudget> budget_;
    Collection read_;
    ScanResult result_;
};

}  // namespace

ScanResult scan_account(const MonitorContext& context, const Visit& visit, const ViolationSettings& settings) {
    return AccountScan(context, visit, settings).run();
}

}  // namespace vantelo::violation
