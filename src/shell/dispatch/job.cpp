#include "shell/dispatch/job.h"

#include <QDir>
#include <algorithm>

#include "base/path.h"
#include "base/text.h"

namespace vantelo::shell {

QString JobKey::task_name() const {
    return file_name(task_path);
}

JobKey account_task_key(const QString& task_path, const QString& account_name) {
    return {QDir::cleanPath(task_path), trim(account_name)};
}

QString job_state_text(JobState state) {
    switch (state) {
        case JobState::NotStarted:
            return "未开始";
        case JobState::Queued:
            return "排队中";
        case JobState::Running:
            return "执行中";
        case JobState::Paused:
            return "已暂停";
        case JobState::Stopped:
            return "已停止";
        case JobState::Completed:
            return "已完成";
        case JobState::Abnormal:
            return "异常";
        case JobState::DailyLimit:
            return "今日已达上限";
        case JobState::WaitingForSms:
            return "等待短信验证";
        case JobState::AccountStopped:
            return "账号已停止";
        case JobState::VerificationTimeout:
            return "验证超时";
    }
    return {};
}

JobState combined_state(const std::vector<JobState>& states) {
    using enum JobState;
    for (const JobState state : {WaitingForSms, Running, Paused, Queued, AccountStopped, VerificationTimeout, Abnormal,
                                 DailyLimit, Stopped, NotStarted, Completed}) {
        if (std::ranges::find(states, state) != states.end()) return state;
    }
    return NotStarted;
}

bool is_under_way(JobState state) {
    return state == JobState::Queued || state == JobState::Running || state == JobState::Paused;
}

}  // namespace vantelo::shell
