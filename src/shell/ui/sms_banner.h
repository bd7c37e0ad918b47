// What the operator sees of an SMS verification: a banner on the task page, and a prompt above all windows.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "shell/dispatch/job_control.h"

namespace vantelo::shell {

class SmsBanner : public QFrame {
public:
    SmsBanner(SmsHold& sms, JobControl& control);

private:
    void sync_sms_verification_ui();
    void show_sms_verification_prompt();
    void build_prompt();

    SmsHold& sms_;
    JobControl& control_;
    QLabel* label_;
    QPushButton* sms_verified_button_;
    // Made on first use.
    QMessageBox* prompt_ = nullptr;
    QTimer countdown_;
};

}  // namespace vantelo::shell
