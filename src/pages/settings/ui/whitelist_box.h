// The settings group of the service that lets this machine into the managed proxy pool.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/background_job.h"
#include "publishing/accounts/account_service.h"
#include "shell/prompts.h"

namespace vantelo::pages {

class WhitelistBox : public QGroupBox {
public:
    WhitelistBox(JsonStore& store, publishing::AccountService& accounts, shell::Prompts& prompts);
    // The test uses the account service, which goes after the window.
    ~WhitelistBox() override;

private:
    bool save_proxy_service_settings(bool announce);
    void test_proxy_service_settings();
    void start_test(const Account& account);

    JsonStore& store_;
    publishing::AccountService& accounts_;
    shell::Prompts& prompts_;
    QCheckBox* enabled_ = new QCheckBox("启用本软件代理自动白名单（第三方代理不经过后台）");
    QLineEdit* url_ = new QLineEdit;
    QPushButton* test_button_;
    BackgroundJob test_;
};

}  // namespace vantelo::pages
