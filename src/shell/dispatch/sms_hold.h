// Holds all publishing while an account waits for the operator to pass the platform's SMS verification.
#pragma once

#include <QObject>

#include "shell/dispatch/dispatch_context.h"

namespace vantelo::shell {

struct SmsVerification {
    JobKey key;
    QString account_name;
    QString media_name;
    // Epoch seconds. The worker ends the wait; the window only counts down.
    double deadline = 0;
};

class SmsHold : public QObject {
    Q_OBJECT

public:
    explicit SmsHold(DispatchContext context) : context_(context) {}

    bool pending() const { return !pending_.empty(); }
    // The one that has waited longest.
    std::optional<SmsVerification> active_sms_verification() const;
    // Of the active verification, as "mm:ss".
    QString remaining_time() const;
    // False between the operator's confirmation and the worker's answer.
    bool awaits_operator() const { return awaits_operator_; }

    void begin_sms_verification(RunningJob& job, const publishing::VerificationRequiredEvent& event);
    void confirm_sms_verification();
    void ask_again(const QString& account_name);
    // Does nothing for a job that holds none.
    void finish_sms_verification(const JobKey& key, bool resolved);

signals:
    void changed();
    void began();
    // The operator has to be asked.
    void attention_needed();
    // The last verification has ended.
    void released();

private:
    JobState state_after_verification(const RunningJob& job, bool resolved) const;
    void pause_other_jobs();
    void resume_other_jobs();
    void call_operator();

    DispatchContext context_;
    std::vector<SmsVerification> pending_;
    std::set<JobKey> auto_paused_;
    bool awaits_operator_ = false;
};

}  // namespace vantelo::shell
