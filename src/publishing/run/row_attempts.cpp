#include "publishing/run/row_attempts.h"

#include "publishing/run/sms_wait.h"
#include "publishing/run/waits.h"

namespace vantelo::publishing {

AttemptsReport RowAttempts::make() {
    attempt();
    if (follow_up(true)) {
        reopen_upload_page();
        attempt();
        follow_up(false);
    }
    return report_;
}

void RowAttempts::attempt() {
    row_.attempt_started_at = run_.clock.epoch();
    row_.unrecorded_click.clear();
    const creator_page::RoutineResult result = run_.session.run_routine(row_);
    // After a stop the row's record must not wait for a busy page.
    const auto evidence = run_.stop_requested() ? SubmissionEvidence() : run_.session.capture_submission_evidence(row_);
    const bool refusal_is_rows = !result.refused_work.isEmpty() && works_.is_row_work(result.refused_work, row_);
    report_ = {classify_attempt(result, evidence, run_.publish_clicked(row_), refusal_is_rows), evidence};
    if (!row_.unrecorded_click.isEmpty() && !run_.publish_clicked(row_))
        report_.verdict.kind = AttemptKind::ClickUnrecorded;
}

bool RowAttempts::follow_up(bool first) {
    if (run_.stop_requested()) return false;
    switch (report_.verdict.kind) {
        case AttemptKind::SecurityVerification:
            return await_verification(first);
        case AttemptKind::Unclear:
            resolve_unclear_outcome();
            return false;
        case AttemptKind::Anchor:
        case AttemptKind::Upload:
        case AttemptKind::Cover:
        case AttemptKind::Copywriting:
            if (!run_.publish_clicked(row_)) explain_failed_step();
            return consider_retry(first);
        default:
            return false;
    }
}

bool RowAttempts::await_verification(bool first) {
    run_.log("第 {} 条触发抖音安全验证，已禁止自动重试并进入短信验证等待", row_.number());
    const SmsOutcome outcome = wait_for_sms_verification(run_, row_);
    report_.verification_timed_out = outcome == SmsOutcome::Timeout;
    if (outcome != SmsOutcome::Resolved) return false;

    run_.log("第 {} 条短信验证已解除，正在核对作品列表，避免已经提交时重复发布", row_.number());
    if (find_in_works_list()) {
        run_.log("第 {} 条已在作品列表确认提交，验证解除后无需重复上传", row_.number());
        return false;
    }
    // A row that has used its click would upload again only to be refused a second one.
    if (!first || run_.stop_requested() || run_.publish_clicked(row_)) return false;
    run_.log("第 {} 条在作品列表确认尚未提交；正在使用同一可视账号会话优先重新执行当前行", row_.number());
    return true;
}

bool RowAttempts::consider_retry(bool first) const {
    const AttemptVerdict& verdict = report_.verdict;
    if (verdict.kind == AttemptKind::Cover) {
        run_.log("第 {} 条封面状态未能最终确认；原任务行保持待发布，不立即重新上传整条视频", row_.number());
    }
    if (!first || !verdict.retryable) return false;
    if (verdict.kind == AttemptKind::Anchor) {
        run_.log("第 {} 条位置组件在提交前异常；已完成组件级重置，正在完整重开发布页进行最后一次安全重试",
                 row_.number());
    } else {
        run_.log("第 {} 条第一次执行失败：{}；确认未提交，正在重新打开发布页进行第 2 次重试", row_.number(),
                 verdict.detail);
    }
    return true;
}

void RowAttempts::resolve_unclear_outcome() {
    run_.log("第 {} 条首次流程未明确返回成功，正在先检查是否已经提交，避免重复发布", row_.number());
    // Without a click, a fresh work in the list is some other post, and must not cost this row its source file.
    if (run_.publish_clicked(row_) && find_in_works_list()) {
        run_.log("第 {} 条已在作品时间线中确认，无需重复上传", row_.number());
    } else if (!run_.stop_requested()) {
        run_.log("第 {} 条提交结果仍不明确；禁止自动重新上传，本行跳过并继续下一条", row_.number());
    }
}

bool RowAttempts::find_in_works_list() {
    const WorksCheck check = works_.verify_recent_creator_work(row_, SHORT_WORKS_CHECK);
    if (check.confirmed) report_.work = check.snapshot;
    return check.confirmed;
}

void RowAttempts::explain_failed_step() const {
    const AttemptVerdict& verdict = report_.verdict;
    if (verdict.kind == AttemptKind::Anchor) {
        const QString mount = first_non_empty({row_.task.text(TaskColumn::MountType), "发布页面操作"});
        run_.log("第 {} 条在{}挂载阶段失败，尚未提交作品；保留在发布流程并跳过作品列表核验", row_.number(),
                 verdict.groupbuy ? QString("团购") : mount);
    } else if (verdict.kind == AttemptKind::Upload) {
        run_.log("第 {} 条视频尚未进入完成预览，确认没有提交；跳过作品列表核验", row_.number());
    } else {
        run_.log("第 {} 条在{}阶段失败，确认尚未点击发布；跳过作品列表核验", row_.number(),
                 verdict.kind == AttemptKind::Cover ? "封面设置" : "文案话题填写");
    }
}

// Before a second attempt, which is only made where nothing was submitted: a site that went away is waited for.
void RowAttempts::reopen_upload_page() const {
    open_upload_page_when_reachable(run_);
    if (!run_.clock.sleep(3s, run_.stop)) throw StoppedError();
}

}  // namespace vantelo::publishing
