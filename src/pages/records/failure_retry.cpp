#include "pages/records/failure_retry.h"

#include <QFileInfo>
#include <algorithm>

#include "authoring/pool/retry_match.h"
#include "base/path.h"
#include "base/text.h"
#include "store/workbook/task_service.h"

namespace vantelo::pages {
namespace {

using authoring::retry_identity_text;
using authoring::RetryRowMatcher;

// Two accounts can have names that differ only in what the identity text drops, so the exact name goes first.
const Account* account_named(const std::vector<Account>& accounts, const QString& name) {
    const QString identity = retry_identity_text(name);
    const Account* alike = nullptr;
    for (const Account& account : accounts) {
        if (account.name == name) return &account;
        if (retry_identity_text(account.name) == identity) alike = &account;
    }
    return alike;
}

// The jobs for one retry, and why the other failures have none.
class RetryPlan {
public:
    RetryPlan(const std::vector<PublishRecord>& failures, const std::vector<Account>& accounts,
              const PublishRecordStore& records)
        : records_(records) {
        for (const PublishRecord& failure : failures) add_to_group(failure, accounts);
        for (const Group& group : groups_) add_request(group);
    }

    std::vector<shell::AccountTaskRequest> requests;
    QStringList skipped;

private:
    struct Group {
        QString task_path;
        Account account;
        std::vector<PublishRecord> failures;
    };

    void add_to_group(const PublishRecord& failure, const std::vector<Account>& accounts) {
        const QString name = first_non_empty({file_name(failure.task_path), "未知任务"});
        if (!QFileInfo(failure.task_path).isFile()) return skipped.append(fmt("{}：任务表格不存在", name));
        const Account* account = account_named(accounts, failure.account_name);
        if (!account) return skipped.append(fmt("{}：账号“{}”不存在", name, failure.account_name));

        auto group = std::ranges::find_if(groups_, [&](const Group& known) {
            return known.task_path == failure.task_path && known.account.name == account->name;
        });
        if (group == groups_.end()) group = groups_.insert(group, {failure.task_path, *account, {}});
        group->failures.push_back(failure);
    }

    void add_request(const Group& group) {
        const QString name = file_name(group.task_path);
        std::map<int, TaskRow> found;
        try {
            const RetryRowMatcher& matcher = matcher_for(group.task_path);
            for (const PublishRecord& failure : group.failures) {
                if (const auto row = matcher.resolve_retry_failure_row(failure)) found[row->index] = *row;
            }
        } catch (const Error& error) {
            return skipped.append(fmt("{}：读取失败（{}）", name, error.message()));
        }
        if (found.empty()) return skipped.append(fmt("{} / {}：原任务行已变化", name, group.account.name));

        auto rows = std::make_shared<TaskRows>();
        publishing::RowIds ids;
        for (const auto& [id, row] : found) {
            ids.insert(id);
            rows->push_back(row);
        }
        requests.push_back(
            {.task_path = group.task_path, .account = group.account, .task_rows = rows, .retry_row_indices = ids});
    }

    const RetryRowMatcher& matcher_for(const QString& task_path) {
        if (!matchers_.contains(task_path)) {
            matchers_.try_emplace(task_path, TaskService::read_task(task_path), records_.task_rows(task_path));
        }
        return matchers_.at(task_path);
    }

    const PublishRecordStore& records_;
    std::vector<Group> groups_;
    std::map<QString, RetryRowMatcher> matchers_;
};

}  // namespace

bool FailureRetry::retry_failed_publish_records(const std::vector<qint64>& record_ids) const {
    const std::vector<PublishRecord> failures = confirmed_failures(record_ids);
    if (failures.empty()) return false;

    RetryPlan plan(failures, context_.store.accounts(), records_);
    const qint64 stamp = context_.clock.now().toMSecsSinceEpoch();
    int queued = 0;
    for (shell::AccountTaskRequest& request : plan.requests) {
        request.headless = options_.headless;
        request.logical_task_id = fmt("retry:{}:{}", stamp, request.account.name);
        queued += enqueue_(request);
    }

    if (!plan.skipped.isEmpty()) context_.log.append_log("失败重发跳过：" + plan.skipped.join("；"));
    if (queued == 0) {
        context_.prompts.warning("重发未加入队列", "所选失败记录对应的任务、账号或任务行已变化，请查看运行日志。");
        return false;
    }
    context_.log.append_log(fmt("已将 {} 个账号的失败视频加入重发队列", queued));
    return true;
}

std::vector<PublishRecord> FailureRetry::confirmed_failures(const std::vector<qint64>& record_ids) const {
    std::vector<PublishRecord> failures = records_.retryable_failures(record_ids);
    if (!failures.empty()) {
        const QString question =
            fmt("即将按原账号和原任务设置重新发布 {} 条失败视频。\n"
                "只执行这些失败行，不会发布任务表中尚未执行的其他视频。\n\n是否继续真实发布？",
                failures.size());
        if (!context_.prompts.question("确认重发失败项", question)) return {};

        // A job may have published one of these rows while the question stood.
        std::vector<qint64> confirmed_ids;
        for (const PublishRecord& failure : failures) confirmed_ids.push_back(failure.id);
        failures = records_.retryable_failures(confirmed_ids);
    }
    if (failures.empty()) context_.prompts.information("没有可重发内容", "当前没有仍处于失败状态的最新发布记录。");
    return failures;
}

}  // namespace vantelo::pages
