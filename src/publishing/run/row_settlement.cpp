#include "publishing/run/row_settlement.h"

#include "base/text.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

const QString LOGIN_LOST = "账号登录已失效";

// The pause after two failed uploads of one row names what the page showed: a missing upload entry is the page's
// fault, a site or network that went away and an upload that stalled are not.
QString upload_hold_message(const QString& detail) {
    const QString after = "；该账号本轮暂停，后续未执行行保持待发布";
    if (detail.contains("ERR_") || detail.contains("无法打开抖音创作者中心"))
        return fmt("抖音创作者中心连续两次无法连接，素材没有上传：{}{}", detail, after);
    if (detail.contains("视频上传停滞")) return fmt("本条视频两次上传均停滞；最后一次：{}{}", detail, after);
    if (detail.contains("上传入口")) return "发布页连续两次没有可用素材上传入口；该页面状态会影响后续所有视频";
    return fmt("本条素材连续两次上传失败：{}{}", detail, after);
}

template <typename Kind>
bool is(const std::exception& error) {
    return dynamic_cast<const Kind*>(&error) != nullptr;
}

}  // namespace

RowOutcome RowSettlement::settle(const AttemptsReport& report) {
    const AttemptVerdict& verdict = report.verdict;
    if (report.work) return *report.work;
    if (verdict.kind == AttemptKind::PlatformDailyLimit) return settle_platform_limit(report.evidence.page.marker);
    if (verdict.kind == AttemptKind::LoginLost) return settle_lost_login(LOGIN_LOST, true);
    if (report.verification_timed_out) return settle_verification_timeout();
    if (run_.stop_requested()) return settle_stop("发布成功");

    switch (verdict.kind) {
        case AttemptKind::Submitted:
            return confirm_submission();
        case AttemptKind::ConnectionLost:
            return settle_disconnection(verdict);
        case AttemptKind::SecurityVerification:
        case AttemptKind::Unclear:
            return settle_unconfirmed(verdict.detail);
        case AttemptKind::ClickUnrecorded:
            return settle_unrecorded_click();
        case AttemptKind::Refused:
            return settle_refusal(verdict.detail);
        default:
            return settle_failed_step(verdict);
    }
}

RowOutcome RowSettlement::settle_error(const std::exception& error) {
    const QString message = error_message(error);
    if (is<CloudDownloadStopped>(error)) {
        ledger_.set_state(row_, RowState::Pending);
        run_.log("第 {} 条云端素材下载已停止，没有计入发布失败", row_.number());
        return NextStep::EndLoop;
    }
    if (is<CreatorLoginRequired>(error)) return settle_lost_login(first_non_empty({message, LOGIN_LOST}), false);
    if (is<BrowserConnectionLost>(error)) return settle_lost_connection(message);
    if (run_.stop_requested()) return settle_stop("发布失败");
    if (is<UnusableMedia>(error)) {
        const FailureReport report{"素材检查", message,
                                   "请检查或重新导出这个素材文件，再用失败重发发布本条；该账号的其他内容照常发布。"};
        ledger_.count_failure(row_);
        ledger_.write_off(row_, RECORD_STATUS_FAILED, report);
        run_.log("第 {} 条发布失败，没有打开发布页：{}；继续执行本账号下一条", row_.number(), message);
        return NextStep::NextRow;
    }

    const QString stage = first_non_empty({run_.session.current_publish_stage(), "发布页面"});
    fail("执行异常", is<RoutineTimedOut>(error) ? fmt("{}操作超时，已安全停止本条任务", stage) : message,
         failure_status());
    return NextStep::EndLoop;
}

RowOutcome RowSettlement::confirm_submission() {
    const SubmissionEvidence evidence = run_.session.capture_submission_evidence(row_);
    // The marker names the page's state in the operator's words.
    run_.log("提交动作证据：{}；本地缓存 {} MB", evidence.page.marker,
             fixed(static_cast<double>(evidence.local_size) / (1 << 20), 1));
    run_.log("第 {} 条已提交，正在读取第一条非置顶作品进行首次核验", row_.number());

    const WorksList works = works_list(run_.stop);
    WorksCheck check = works.verify_recent_creator_work(row_, LONG_WORKS_CHECK);
    if (!check.confirmed && !run_.stop_requested()) {
        run_.log("第 {} 条首次核验暂未确认，正在刷新作品页进行第 2 次复核（不会重复上传）", row_.number());
        check = works.verify_recent_creator_work(row_, LONG_WORKS_CHECK);
    }
    if (check.confirmed) return check.snapshot;
    if (run_.stop_requested()) return settle_stop("发布成功");
    return settle_unlisted(evidence, first_non_empty({check.snapshot.label, "无法识别"}));
}

NextStep RowSettlement::settle_unlisted(const SubmissionEvidence& evidence, const QString& newest_label) {
    FailureReport report = build_submission_failure_report(evidence, newest_label, row_.media());
    // Whatever the page said, the post may be on the account, and nothing here sends it again.
    report.advice = UNCONFIRMED_POST_ADVICE;
    ledger_.count_failure(row_);
    ledger_.write_off(row_, RECORD_STATUS_UNCONFIRMED, report);
    // The run goes on with the next row.
    run_.log("第 {} 条发布失败；当前第一条非置顶作品为“{}”，本行保留待确认，继续下一条", row_.number(), newest_label);
    run_.log("失败阶段：{}", report.stage);
    run_.log("明确原因：{}", report.reason);
    run_.log("处理建议：{}", report.advice);
    run_.log("第 {} 条提交后的最终结果仍不明确；已保存待确认哈希并跳过本行；相同素材不会重复上传", row_.number());
    return NextStep::NextRow;
}

RowOutcome RowSettlement::settle_stop(const QString& not_counted_as) {
    if (!clicked()) {
        ledger_.set_state(row_, RowState::Pending);
        run_.log("第 {} 条已停止，没有计入{}", row_.number(), not_counted_as);
        return NextStep::EndLoop;
    }
    // The record comes first, because whoever stops a worker may kill it a moment later.
    ledger_.write_off(row_, RECORD_STATUS_UNCONFIRMED,
                      {"发布结果核验", "点击发布后任务被停止，提交结果需要人工确认。", UNCONFIRMED_POST_ADVICE});
    run_.log("第 {} 条在点击发布后收到停止请求；已保留待确认记录，正在最后核对一次作品列表", row_.number());
    if (const auto work = check_despite_stop()) {
        ledger_.reinstate(row_);
        return *work;
    }
    ledger_.count_failure(row_);
    run_.log("第 {} 条已停止，作品列表中没有找到本条；保持待确认，禁止自动重发", row_.number());
    return NextStep::EndLoop;
}

std::optional<WorksSnapshot> RowSettlement::check_despite_stop() {
    try {
        const WorksCheck check = works_list(StopToken()).verify_recent_creator_work(row_, SHORT_WORKS_CHECK);
        if (check.confirmed) return check.snapshot;
    } catch (const std::exception& error) {
        if (is<CreatorLoginRequired>(error)) {
            ledger_.result().account_stop = AccountStop{AccountStopReason::LoginRequired, error_message(error)};
        }
        run_.log("发布结果核验暂未完成：{}", error_message(error));
    }
    return std::nullopt;
}

NextStep RowSettlement::settle_platform_limit(const QString& marker) {
    // The page may have moved on since the routine read the limit there.
    const QString message =
        fmt("抖音提示“{}”", PLATFORM_DAILY_LIMIT_MARKERS.contains(marker) ? marker : "今日投稿次数已达到上限");
    ledger_.result().account_stop = AccountStop{AccountStopReason::PlatformDailyLimit, message};
    ledger_.write_off(row_, RECORD_STATUS_FAILED,
                      {"平台发布上限", message, "已停止该账号在全部任务表中的运行和排队任务，请明天再继续。"});
    run_.log("检测到抖音平台今日投稿上限，已触发账号级全停，不再尝试该账号其他视频");
    return NextStep::EndLoop;
}

NextStep RowSettlement::settle_lost_login(const QString& message, bool found_by_routine) {
    ledger_.result().account_stop = AccountStop{AccountStopReason::LoginRequired, message};
    const FailureReport report =
        after_click({"账号登录", message, "已停止该账号全部任务；请重新登录并通过账号检测后再启动。"});
    if (found_by_routine || clicked()) {
        ledger_.write_off(row_, failure_status(), report);
    } else {
        ledger_.mark_abnormal(row_, report);
    }
    run_.log("{}检测到账号掉线，已触发账号级全停", found_by_routine ? "发布过程中" : "");
    return NextStep::EndLoop;
}

NextStep RowSettlement::settle_verification_timeout() {
    const QString message = "10 分钟内未确认短信验证";
    ledger_.result().account_stop = AccountStop{AccountStopReason::VerificationTimeout, message};
    ledger_.write_off(row_, failure_status(),
                      after_click({"抖音短信验证", message, "该账号全部任务已停止，其他账号会继续运行。"}));
    return NextStep::EndLoop;
}

NextStep RowSettlement::settle_disconnection(const AttemptVerdict& verdict) {
    if (!clicked()) {
        run_.log("第 {} 条尚未点击发布时浏览器连接断开；本行保持待发布，不写入待确认哈希", row_.number());
        return leave_pending_after_disconnection();
    }
    run_.log("第 {} 条点击发布后浏览器连接断开；仅当前行保留待确认，禁止自动重发", row_.number());
    settle_unconfirmed(verdict.detail);
    return NextStep::RebuildBrowser;
}

NextStep RowSettlement::settle_lost_connection(const QString& error) {
    if (clicked()) {
        ledger_.count_failure(row_);
        ledger_.write_off(row_, RECORD_STATUS_UNCONFIRMED,
                          {"浏览器连接", "点击发布后与页面的连接已断开，提交结果需要人工确认。",
                           UNCONFIRMED_POST_ADVICE + "账号会话重建成功后才继续后续行。"});
    }
    const BrowserProcessDiagnostic chrome = run_.session.diagnostic();
    run_.log(
        "浏览器断线诊断：控制错误={}；启动PID={}；启动进程退出码={}；当前Profile进程数={}；调试端口={}；端口状态={}",
        error, chrome.tracked_pid ? QString::number(chrome.tracked_pid) : "未记录",
        chrome.tracked_exit_code ? QString::number(*chrome.tracked_exit_code) : "仍在运行",
        chrome.profile_process_pids.size(), chrome.port, chrome.devtools_ready ? "可用" : "不可用");
    return clicked() ? NextStep::RebuildBrowser : leave_pending_after_disconnection();
}

NextStep RowSettlement::leave_pending_after_disconnection() {
    ledger_.set_state(row_, RowState::Pending);
    ledger_.result().disconnected_row_indices.insert(row_.id());
    return NextStep::RebuildBrowser;
}

NextStep RowSettlement::settle_unconfirmed(const QString& detail) {
    fail("发布失败", detail, RECORD_STATUS_UNCONFIRMED);
    run_.log("第 {} 条提交结果不明确，已保留待确认记录并继续下一条；相同素材再次启动时仍会被拦截", row_.number());
    return NextStep::NextRow;
}

// The site said so on this row's own card: the post is not on the account, and the row may be sent again once the
// operator has dealt with the reason.
NextStep RowSettlement::settle_refusal(const QString& detail) {
    FailureReport report = explain_publish_failure(detail, row_.task.text(TaskColumn::MountType));
    report.advice = REFUSED_POST_ADVICE;
    ledger_.count_failure(row_);
    ledger_.write_off(row_, RECORD_STATUS_FAILED, report);
    run_.log("第 {} 条发布失败：抖音拒绝了本条作品", row_.number());
    run_.log("失败阶段：{}", report.stage);
    run_.log("原始原因：{}", report.reason);
    run_.log("处理建议：{}", report.advice);
    return NextStep::NextRow;
}

// A full or locked disk is no fault of the page: the row stays as it was, and so do the rows after it, which would
// meet the same disk, until the operator starts the task again.
NextStep RowSettlement::settle_unrecorded_click() {
    const QString reason = fmt("{}；为避免重复作品，本条没有点击发布。", row_.unrecorded_click);
    ledger_.mark_pending(row_, {"发布记录", reason, RECORDS_UNWRITABLE_ADVICE});
    run_.log("第 {} 条点击发布前{}；本行没有提交，保持待发布；该账号本轮停止，后续行保持待发布", row_.number(),
             row_.unrecorded_click);
    return hold_task(TaskHoldReason::RecordsUnwritable, reason);
}

NextStep RowSettlement::settle_failed_step(const AttemptVerdict& verdict) {
    fail("发布失败", verdict.detail, failure_status());
    if (verdict.kind == AttemptKind::Anchor) return NextStep::EndLoop;
    if (verdict.cover_hold) {
        ledger_.set_state(row_, RowState::Pending);
        run_.log("第 {} 条封面等待达到最终时限；已暂停该账号本轮任务，不再继续跳过后续视频", row_.number());
        return hold_task(
            TaskHoldReason::CoverLoadingTimeout,
            "封面编辑器持续处于遮罩、骨架屏或不可操作状态；当前失败行已保留，账号后续未执行行均保持待发布");
    }
    if (verdict.mention) {
        run_.log("第 {} 条@好友精确匹配失败，本条未提交且未自动重试；失败行已保留，继续执行本账号下一条视频",
                 row_.number());
        return NextStep::NextRow;
    }
    if (verdict.kind == AttemptKind::Upload) {
        run_.log(
            "第 {} 条两次上传均失败；已停止本账号在当前任务中的本轮执行并关闭异常页面，后续未执行行保持待发布，其他账号继续运行",
            row_.number());
        return hold_task(TaskHoldReason::UploadComponentUnavailable, upload_hold_message(verdict.detail));
    }
    run_.log("第 {} 条{}失败，失败行已保留，继续执行本账号下一条视频；稍后可由用户手动开启失败重发", row_.number(),
             verdict.kind == AttemptKind::Cover ? "本次封面设置" : "两次文案话题填写");
    return NextStep::NextRow;
}

NextStep RowSettlement::hold_task(TaskHoldReason reason, const QString& message) {
    ledger_.result().task_hold = TaskHold{reason, message};
    return NextStep::EndLoop;
}

void RowSettlement::fail(const QString& headline, const QString& detail, const QString& status) {
    FailureReport report = explain_publish_failure(detail, row_.task.text(TaskColumn::MountType));
    // The usual advice is to send the row again.
    if (clicked()) report.advice = UNCONFIRMED_POST_ADVICE;
    ledger_.count_failure(row_);
    ledger_.write_off(row_, status, report);
    run_.log("第 {} 条{}", row_.number(), headline);
    run_.log("失败阶段：{}", report.stage);
    run_.log("原始原因：{}", report.reason);
    run_.log("处理建议：{}", report.advice);
}

}  // namespace vantelo::publishing
