#include "shell/dispatch/sms_hold.h"

#include "base/text.h"

namespace vantelo::shell {

std::optional<SmsVerification> SmsHold::active_sms_verification() const {
    if (pending_.empty()) return {};
    return pending_.front();
}

QString SmsHold::remaining_time() const {
    const int seconds =
        pending() ? std::max(0, static_cast<int>(pending_.front().deadline - context_.clock.epoch())) : 0;
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

void SmsHold::begin_sms_verification(RunningJob& job, const publishing::VerificationRequiredEvent& event) {
    // A stopped job leaves its wait by itself, so nobody is asked and nobody else is held.
    if (job.stopped_as) return;
    const QString account_name = first_non_empty({event.account_name, job.key.account_name});
    const double latest = context_.clock.epoch() + publishing::SMS_VERIFICATION_TIMEOUT_SECONDS.count();
    std::erase_if(pending_, [&](const SmsVerification& hold) { return hold.key == job.key; });
    pending_.push_back({job.key, account_name, event.media_name, event.deadline > 0 ? event.deadline : latest});
    context_.jobs.set_state(job.key, JobState::WaitingForSms);
    pause_other_jobs();

    context_.log.append_log(fmt("【{}】触发短信验证；其他账号已在安全节点暂停，最长等待 10 分钟", account_name));
    emit began();
    call_operator();
    context_.views.refresh_task_page();
}

void SmsHold::confirm_sms_verification() {
    const RunningJob* job = pending() ? context_.jobs.running_job(pending_.front().key) : nullptr;
    if (!job) return;
    awaits_operator_ = false;
    job->controller.confirm_sms_verification();
    context_.log.append_log(fmt("【{}】用户已点击“已短信验证”，正在核对当前页面", pending_.front().account_name));
    emit changed();
}

void SmsHold::ask_again(const QString& account_name) {
    context_.log.append_log(fmt("【{}】短信验证仍未解除，请在保留的可视浏览器完成验证后再次确认", account_name));
    if (pending()) call_operator();
}

void SmsHold::finish_sms_verification(const JobKey& key, bool resolved) {
    if (std::erase_if(pending_, [&](const SmsVerification& hold) { return hold.key == key; }) == 0) return;
    if (const RunningJob* job = context_.jobs.running_job(key)) {
        context_.jobs.set_state(key, state_after_verification(*job, resolved));
    }
    context_.views.refresh_task_page();
    if (pending()) return call_operator();

    resume_other_jobs();
    context_.log.append_log(resolved ? "短信验证已解除，其他账号任务自动恢复。"
                                     : "短信验证等待已结束；其他账号任务自动恢复，超时账号将单独停止。");
    emit changed();
    emit released();
}

JobState SmsHold::state_after_verification(const RunningJob& job, bool resolved) const {
    if (job.stopped_as == JobState::Stopped) return JobState::Stopped;
    if (!resolved) return JobState::VerificationTimeout;
    return job.stopped_as.value_or(context_.jobs.paused_by_operator(job.key) ? JobState::Paused : JobState::Running);
}

void SmsHold::pause_other_jobs() {
    for (const auto& [key, job] : context_.jobs.running_tasks()) {
        if (context_.jobs.state(key) != JobState::Running) continue;
        auto_paused_.insert(key);
        job.controller.pause();
        context_.jobs.set_state(key, JobState::Paused);
    }
}

void SmsHold::resume_other_jobs() {
    for (const JobKey& key : std::exchange(auto_paused_, {})) {
        RunningJob* job = context_.jobs.running_job(key);
        if (!job || job->stopped_as || context_.jobs.paused_by_operator(key)) continue;
        job->pause_safe = false;
        job->controller.resume();
        if (context_.jobs.state(key) == JobState::Paused) context_.jobs.set_state(key, JobState::Running);
    }
}

void SmsHold::call_operator() {
    awaits_operator_ = true;
    emit changed();
    emit attention_needed();
}

}  // namespace vantelo::shell
