#include "violation/control/maintenance_barrier.h"

#include "base/text.h"
#include "violation/rules/schedule.h"

namespace vantelo::violation {

MaintenanceBarrier::MaintenanceBarrier(MonitorState& state, ScanController& scans) : state_(state), scans_(scans) {
    connect(&scans_, &ScanController::activity_changed, this, &MaintenanceBarrier::update_hold);
    connect(&scans_, &ScanController::barrier_scan_finished, this, [this] { release_violation_maintenance(true); });
    connect(&timer_, &QTimer::timeout, this, [this] {
        timer_.setInterval(30s);
        check_idle_violation_scan();
    });
    if (state_.settings.idle_enabled && state_.settings.schedule_started_at.isEmpty()) {
        state_.settings.schedule_started_at = state_.now();
        state_.save_settings();
    }
}

void MaintenanceBarrier::start_timers() {
    timer_.start(2s);
}

void MaintenanceBarrier::save_violation_idle_settings(const ScheduleChoice& choice) {
    ViolationSettings& settings = state_.settings;
    // Slots from before the schedule was switched on are never due.
    if (choice.enabled && (!settings.idle_enabled || settings.schedule_started_at.isEmpty()))
        settings.schedule_started_at = state_.now();
    settings.idle_enabled = choice.enabled;
    settings.schedule_times = normalize_schedule_times(choice.times);
    settings.safe_wait_minutes = choice.safe_wait_minutes;
    settings.idle_accounts = choice.accounts;

    const bool calls_off = !choice.enabled && !scans_.scanning();
    if (calls_off && raised_) return release_violation_maintenance(false);
    if (calls_off) settings.clear_pending_barrier();
    state_.save_settings();
}

void MaintenanceBarrier::check_idle_violation_scan() {
    ViolationSettings& settings = state_.settings;
    if (scans_.scanning()) return;
    if (!settings.idle_enabled) {
        if (raised_) return release_violation_maintenance(false);
        if (settings.pending_schedule_slot.isEmpty()) return;
        settings.clear_pending_barrier();
        return state_.save_settings();
    }
    if (raised_) {
        warn_of_long_wait();
        return try_start_scheduled_violation_scan();
    }
    // Left by a restart.
    if (const QString slot = trim(settings.pending_schedule_slot); !slot.isEmpty()) {
        return request_violation_maintenance(slot, settings.pending_maintenance_kind == BARRIER_REVIEW,
                                             settings.pending_review_accounts);
    }
    const QDateTime now = state_.context.clock.now();
    const QString due =
        due_schedule_slot(now, settings.schedule_times, settings.last_schedule_slot, settings.schedule_started_at);
    if (!due.isEmpty()) return request_violation_maintenance(due, false, {});
    if (const QStringList accounts = newly_due_review_accounts(); !accounts.isEmpty())
        request_violation_maintenance(slot_text(now), true, accounts);
}

QStringList MaintenanceBarrier::newly_due_review_accounts() {
    QStringList named;
    for (const ViolationRecord& record : state_.context.records.due_reviews(state_.settings.review_minutes)) {
        if (!reviewed_record_ids_.contains(record.id)) named.append(record.account_name);
        reviewed_record_ids_.insert(record.id);
    }
    QStringList existing;
    for (const Account& account : state_.accounts_named(named)) existing.append(account.name);
    existing.removeDuplicates();
    existing.sort();
    return existing;
}

void MaintenanceBarrier::request_violation_maintenance(const QString& slot, bool review, const QStringList& accounts) {
    raised_ = Raised{slot, review, accounts, Deadline(state_.context.clock, FOREVER)};
    state_.settings.pending_schedule_slot = slot;
    state_.settings.pending_maintenance_kind = review ? BARRIER_REVIEW : BARRIER_SCHEDULED;
    state_.settings.pending_review_accounts = accounts;
    update_hold();
    state_.save_settings();

    const int running = state_.publishing.running_accounts().size();
    if (running == 0) return try_start_scheduled_violation_scan();
    state_.announce(
        fmt("{} 已到：已阻止新发布，正在等待 {} 个账号完成当前视频并释放浏览器。", raised_->name(), running));
}

void MaintenanceBarrier::warn_of_long_wait() {
    const int minutes = static_cast<int>(raised_->waiting.elapsed() / 1min);
    if (raised_->warned || state_.publishing.running_accounts().isEmpty() ||
        minutes < std::max(state_.settings.safe_wait_minutes, 1))
        return;
    raised_->warned = true;
    state_.announce(
        fmt("巡检时段 {} 已等待安全节点 {} 分钟；系统将继续等待，不会强制中断上传或提交。", raised_->slot, minutes));
}

void MaintenanceBarrier::try_start_scheduled_violation_scan() {
    if (!raised_ || scans_.busy() || !state_.publishing.browsers_free()) return;
    emit state_.status_changed(raised_->name() + "：发布账号已全部安全释放，开始风险巡检。", StatusTone::Unchanged);
    if (!raised_->review) {
        state_.settings.last_schedule_started_at = state_.now();
        state_.settings.last_schedule_delay_seconds =
            static_cast<int>(std::max<qint64>(parse_slot(raised_->slot).secsTo(state_.context.clock.now()), 0));
        state_.save_settings();
    }
    const std::vector<Account> accounts =
        state_.accounts_named(raised_->review ? raised_->accounts : state_.settings.idle_accounts);
    if (!accounts.empty()) return scans_.run_barrier_scan(accounts);
    emit state_.log("风险巡检：没有符合条件的监控账号，本时段不执行巡查");
    release_violation_maintenance(true);
}

void MaintenanceBarrier::release_violation_maintenance(bool mark_completed) {
    if (mark_completed && raised_ && !raised_->review) {
        state_.settings.last_schedule_slot = raised_->slot;
        state_.settings.last_schedule_finished_at = state_.now();
    }
    raised_.reset();
    state_.settings.clear_pending_barrier();
    state_.save_settings();
    emit state_.log("定时风险巡检屏障已解除；系统自动暂停的发布任务继续执行");
    update_hold();
}

void MaintenanceBarrier::update_hold() {
    const bool wanted = raised_ || scans_.busy();
    if (std::exchange(holding_, wanted) != wanted) state_.publishing.set_held(wanted);
}

}  // namespace vantelo::violation
