#include "violation/scan/delete_retry.h"

#include "base/text.h"
#include "violation/rules/risk.h"
#include "violation/scan/open_account.h"
#include "violation/scan/work_removal.h"

namespace vantelo::violation {
namespace {

class DeleteRetry {
public:
    DeleteRetry(const MonitorContext& context, const Visit& visit, const ViolationSettings& settings,
                const std::function<void(const RetryResult&)>& finished)
        : context_(context),
          visit_(visit),
          settings_(settings),
          finished_(finished),
          browser_(context.browsers, visit),
          budget_(settings, context.records.daily_auto_actions(visit.account.name)) {}

    void run(QStringList remaining) {
        visit_.log(fmt("开始失败重删，共 {} 条；不会重新巡检作品列表", remaining.size()));
        try {
            browser_.start();
            browser_.list().open_manage_page();
            for (; !remaining.isEmpty() && !visit_.stopped(); remaining.removeFirst()) retry(remaining.first());
        } catch (const Error& error) {
            abandon(remaining, "账号会话建立失败：" + error_sentence(error));
        }
    }

private:
    void retry(const QString& id) {
        if (std::exchange(page_is_spoilt_, false)) {
            visit_.log("上一条失败重删未完成，正在恢复内容管理初始页后处理下一条");
            restore_list(browser_.list());
        }
        const auto record = context_.records.begin_retry(id);
        if (!record) return finished_({id, "跳过", "记录状态已变化或正在由其他任务处理"});
        const auto refused = refusal(*record);
        finish(id, refused ? *refused : remove(*record));
    }

    std::optional<Handling> refusal(const ViolationRecord& record) const {
        if (record.account_name != visit_.account.name)
            return Handling{status::RETRY_FAILED, "记录归属账号已变化，已停止处理"};
        if (record.rule_action != ACTION_DELETE)
            return Handling{status::NEEDS_OPERATOR, "该记录当前不是自动删除规则，已转人工复核"};
        if (record.risk_type == RISK_PRIVATE)
            return Handling{status::NEEDS_OPERATOR, "私密作品不支持标题搜索删除，已转人工复核"};
        if (budget_.run_limit_reached()) return Handling{status::OVER_RUN_LIMIT, "本次失败重删安全额度已用完"};
        if (budget_.daily_limit_reached()) return Handling{status::OVER_DAILY_LIMIT, "今天自动处置安全额度已用完"};
        return std::nullopt;
    }

    Handling remove(const ViolationRecord& record) {
        const Removal removal =
            remove_work(browser_.list(), context_.records, record, settings_, context_.data_root, status::RETRY_FAILED,
                        "失败记录已重新定位，正在执行删除：" + record.work_title);
        page_is_spoilt_ = removal.handling.status != status::DELETED;
        if (removal.may_have_deleted()) budget_.use();
        if (removal.handling.status == status::DELETED) {
            visit_.log("失败记录重新删除成功：" + record.work_title);
        } else if (removal.handling.status == status::DELETED_STILL_LISTED) {
            visit_.log("失败记录删除后仍在列表中，需人工核对：" + record.work_title);
        } else if (removal.may_have_deleted()) {
            visit_.log(fmt("失败记录删除结果未知，已计入处置额度：{}；{}", record.work_title, removal.handling.result));
        } else {
            visit_.log((removal.located ? "失败记录重新删除失败：" : "失败记录仍未删除：") + removal.handling.result);
        }
        return removal.handling;
    }

    void finish(const QString& id, const Handling& handling) const {
        context_.records.finish_retry(id, handling);
        finished_({id, handling.status, handling.result});
    }

    void abandon(const QStringList& ids, const QString& reason) const {
        for (const QString& id : ids) {
            const auto record = context_.records.get_record(id);
            if (record && (record->handling_status == status::RETRYING || context_.records.begin_retry(id)))
                finish(id, {status::RETRY_FAILED, reason});
        }
        visit_.log("失败重删未完成：" + reason);
    }

    const MonitorContext& context_;
    const Visit& visit_;
    const ViolationSettings& settings_;
    const std::function<void(const RetryResult&)>& finished_;
    OpenAccount browser_;
    DeletionBudget budget_;
    bool page_is_spoilt_ = false;
};

}  // namespace

bool can_be_retried(const ViolationRecord& record) {
    return status::RETRYABLE.contains(record.handling_status) && record.rule_action == ACTION_DELETE &&
           record.risk_type != RISK_PRIVATE;
}

void retry_failed_records(const MonitorContext& context, const Visit& visit, const QStringList& record_ids,
                          const ViolationSettings& settings, const std::function<void(const RetryResult&)>& finished) {
    DeleteRetry(context, visit, settings, finished).run(record_ids);
}

}  // namespace vantelo::violation
