#include "violation/control/scan_controller.h"

#include "base/text.h"
#include "violation/rules/risk.h"

namespace vantelo::violation {

void ScanController::run_violation_scan(const QStringList& account_names) {
    if (refuse_scan()) return;
    if (state_.accounts_named(account_names).empty())
        return prompts_.information("请选择账号", "请先勾选至少一个监控账号。");
    // A scheduled scan or a job may have started behind the question.
    if (confirm_deleting_rules() && !refuse_scan())
        start_scan(Activity::ManualScan, state_.accounts_named(account_names));
}

bool ScanController::publishing_has_jobs() const {
    return !state_.publishing.browsers_free() || !state_.publishing.queued_accounts().isEmpty();
}

bool ScanController::refuse_scan() {
    if (activity_ == Activity::Retry) {
        prompts_.information("失败重删正在执行", "请等待所选失败记录重新删除结束。");
    } else if (scanning()) {
        prompts_.information("正在巡检", "已有违规巡检任务正在执行。");
    } else if (publishing_has_jobs()) {
        prompts_.warning("发布任务尚未停止", "立即巡检不会抢占发布任务。请先暂停或停止全部发布任务，再执行巡检。");
    } else {
        return shutting_down_;
    }
    return true;
}

bool ScanController::confirm_deleting_rules() {
    QStringList types;
    for (const RiskPattern& risk : RISK_PATTERNS) {
        if (state_.settings.action_for(risk.risk_type) == ACTION_DELETE && state_.settings.is_enabled(risk.risk_type))
            types.append(risk.risk_type);
    }
    return types.isEmpty() ||
           prompts_.question(
               "确认执行真实巡检",
               fmt("本次将读取所选账号的真实作品状态。命中以下规则时，会在安全限额内先留证再删除：\n\n{}\n\n是否继续？",
                   types.join("、")));
}

void ScanController::start(Activity activity, std::vector<Account> accounts, Work work,
                           void (ScanController::*finished)()) {
    activity_ = activity;
    accounts_ = std::move(accounts);
    const auto run = [this, work = std::move(work), context = state_.context,
                      settings = state_.settings](const BackgroundJob& job) {
        const auto log = [&](const QString& line) { job.post([=, this] { emit state_.log(line); }); };
        const auto stage = [&](const QString& account, const QString& now) {
            job.post([=, this] { show_stage(account, now); });
        };
        work(ViolationMonitorService(context, settings, job.stop(), log, stage), job);
    };
    const auto end = [=, this] {
        if (!shutting_down_) (this->*finished)();
    };
    job_ = BackgroundJob::start(this, run, end, [=, this](const std::exception& error) {
        emit state_.log("违规监控：执行中断：" + error_sentence(error));
        end();
    });
    emit activity_changed();
}

void ScanController::start_scan(Activity activity, const std::vector<Account>& accounts) {
    scan_results_.clear();
    active_names_.clear();
    stages_.clear();
    for (const Account& account : accounts) {
        active_names_.append(account.name);
        stages_.insert(account.name, "排队等待");
    }
    const bool adaptive = activity == Activity::BarrierScan && accounts.size() > 1;
    const auto work = [=, this, max_workers = state_.publishing.max_concurrent_accounts()](
                          const ViolationMonitorService& service, const BackgroundJob& job) {
        const auto finished = [&](const ScanResult& result) {
            job.post([=, this] { violation_account_scan_finished(result); });
        };
        adaptive ? service.scan_side_by_side(accounts, max_workers, finished)
                 : service.scan_in_turn(accounts, finished);
    };
    start(activity, accounts, work, &ScanController::violation_scan_finished);
    emit state_.status_changed(fmt("{}巡检正在执行：共 {} 个账号；{}异常账号会单独记录，不会中断后续账号。",
                                   kind_word(), accounts.size(), adaptive ? "并发会依据可用内存自动升降；" : ""),
                               StatusTone::Running);
    emit state_.log(fmt("违规监控：开始{}巡检，共 {} 个账号", kind_word(), accounts.size()));
}

void ScanController::stop_violation_scan() {
    if (!can_stop()) return;
    job_.cancel();
    const bool scheduled = activity_ == Activity::BarrierScan;
    if (scheduled) {
        state_.settings.idle_enabled = false;
        state_.settings.clear_pending_barrier();
        state_.save_settings();
    }
    emit state_.status_changed(fmt("正在安全停止巡检：当前账号会话退出后结束，不会强制关闭账号数据。{}",
                                   scheduled ? " 后续自动巡检已关闭，不会由旧的二次复核队列再次启动。" : ""),
                               StatusTone::Warning);
    emit state_.log(
        fmt("违规监控：已请求停止巡检，正在安全结束当前账号会话{}", scheduled ? "；后续自动巡检已关闭" : ""));
    emit activity_changed();
}

void ScanController::show_stage(const QString& account, const QString& stage) {
    if (!active_names_.contains(account) || stages_.value(account) == stage) return;
    stages_.insert(account, stage);
    emit activity_changed();
}

void ScanController::violation_account_scan_finished(const ScanResult& result) {
    scan_results_.push_back(result);
    active_names_.removeOne(result.account);
    emit activity_changed();
    emit records_changed();
    emit state_.status_changed(fmt("账号“{}”巡检结束：巡查 {} 条，发现 {} 条，自动删除 {} 条；状态：{}", result.account,
                                   result.scanned_count, result.risk_count, result.auto_deleted, result.result),
                               StatusTone::Unchanged);
}

void ScanController::violation_scan_finished() {
    ScanResult sum;
    int failed = 0;
    for (const ScanResult& result : scan_results_) {
        sum.scanned_count += result.scanned_count;
        sum.risk_count += result.risk_count;
        sum.auto_deleted += result.auto_deleted;
        failed += !result.error.isEmpty();
    }
    const QString figures = fmt("{} 个账号，巡查 {} 条作品，发现 {} 条异常，自动删除 {} 条", scan_results_.size(),
                                sum.scanned_count, sum.risk_count, sum.auto_deleted);
    const bool stopped = job_.stop().stop_requested();
    const QString summary = stopped ? fmt("巡检已停止：已完成 {}。", figures)
                                    : fmt("{}巡检完成：{}，异常账号 {} 个。", kind_word(), figures, failed);

    if (activity_ == Activity::BarrierScan) {
        state_.settings.last_idle_scan_at = state_.now();
        emit barrier_scan_finished();
    }
    state_.announce(summary, stopped || failed > 0 ? StatusTone::Warning : StatusTone::Good);
    become_idle();
}

void ScanController::become_idle() {
    activity_ = Activity::Idle;
    emit records_changed();
    emit activity_changed();
}

void ScanController::execute_violation_record_action(const QStringList& record_ids) {
    std::vector<ViolationRecord> records;
    for (const QString& id : record_ids) {
        if (const auto record = state_.context.records.get_record(id)) records.push_back(*record);
    }
    if (records.empty()) return prompts_.information("请选择失败记录", "请先勾选需要重新删除的失败记录。");
    std::erase_if(records, std::not_fn(can_be_retried));
    if (records.empty())
        return prompts_.information(
            "没有可重删记录",
            "只有“自动删除”规则下的处置失败记录可以执行失败重删。\n已删除、只记录、二次复核和私密作品不会再次删除。");

    if (refuse_retry() || !retry_jobs(records)) return;
    const QString question = fmt(
        "将对 {} 条处置失败记录执行真实删除。\n\n本次只使用记录中的账号、作品标题、发布时间和风险类型重新定位，不会重新巡检，也不会处理未勾选记录。\n\n是否继续？",
        records.size());
    if (!prompts_.question("确认失败重删", question) || refuse_retry()) return;
    const auto jobs = retry_jobs(records);
    if (!jobs) return;

    std::vector<Account> accounts;
    for (const RetryJob& job : *jobs) accounts.push_back(job.account);
    retry_statuses_.clear();
    emit state_.log(
        fmt("违规监控：开始失败重删，共 {} 条记录、{} 个账号；不会重新巡检", records.size(), accounts.size()));
    const auto note = [this](const RetryResult& result) {
        retry_statuses_.append(result.status);
        emit records_changed();
    };
    const auto work = [note, jobs = *jobs](const ViolationMonitorService& service, const BackgroundJob& job) {
        service.retry(jobs, [&](const RetryResult& result) { job.post([=] { note(result); }); });
    };
    start(Activity::Retry, accounts, work, &ScanController::violation_retry_delete_finished);
}

bool ScanController::refuse_retry() {
    if (activity_ == Activity::Retry) {
        prompts_.information("失败重删正在执行", "请等待当前失败重删结束。");
    } else if (scanning()) {
        prompts_.warning("巡检正在执行", "请先停止或等待违规巡检结束。");
    } else if (publishing_has_jobs()) {
        prompts_.warning("发布任务尚未停止", "失败重删不会抢占发布浏览器。请先暂停或停止全部发布任务。");
    } else {
        return shutting_down_;
    }
    return true;
}

std::optional<std::vector<RetryJob>> ScanController::retry_jobs(const std::vector<ViolationRecord>& records) {
    std::vector<RetryJob> jobs;
    QStringList missing;
    for (const ViolationRecord& record : records) {
        // Names may repeat; the platform's id then tells the accounts apart.
        const std::vector<Account> named = state_.accounts_named({record.account_name});
        if (named.empty()) {
            missing.append(record.account_name);
            continue;
        }
        const auto exact = std::ranges::find(named, record.douyin_id, &Account::douyin_id);
        const Account& account = exact == named.end() ? named[0] : *exact;
        const auto job = std::ranges::find(jobs, account.profile_dir,
                                           [](const RetryJob& known) { return known.account.profile_dir; });
        (job == jobs.end() ? jobs.emplace_back(RetryJob{account}) : *job).record_ids.append(record.id);
    }
    if (missing.isEmpty()) return jobs;
    missing.removeDuplicates();
    missing.sort();
    prompts_.warning("账号不存在",
                     "以下记录对应的账号已不在账号中心，无法复用原Profile执行删除：\n" + missing.join("、"));
    return std::nullopt;
}

void ScanController::violation_retry_delete_finished() {
    const int succeeded = retry_statuses_.count(status::DELETED);
    const int failed = retry_statuses_.count(status::RETRY_FAILED) + retry_statuses_.count(status::NEEDS_OPERATOR);
    emit state_.log(fmt("违规监控：失败重删结束；成功 {} 条，仍失败或需人工复核 {} 条", succeeded, failed));
    become_idle();
    prompts_.information("失败重删完成",
                         fmt("本次只处理所选失败记录：成功删除 {} 条；仍失败或需人工复核 {} 条。", succeeded, failed));
}

void ScanController::shut_down() {
    shutting_down_ = true;
    job_.cancel();
    // A page step that hangs ends as soon as its browser is gone.
    while (!job_.wait(5s)) {
        for (const Account& account : accounts_) ignoring_errors([&] { state_.context.browsers.close(account); });
    }
}

}  // namespace vantelo::violation
