// The settings group of the member record, and of its binding to the statistics service.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "base/background_job.h"
#include "shell/prompts.h"
#include "store/config/member_store.h"

namespace vantelo::pages {

struct BindingRequest {
    MemberAuth member;
    QString password;
    QString client_installation_id;
    QString machine_code;
    StopToken stop;
};
// Asks the statistics service for a binding. It blocks, and throws Error.
using StatisticsBinder = std::function<StatisticsSyncConfig(const BindingRequest&)>;

class MemberBox : public QGroupBox {
public:
    MemberBox(MemberStore& store, StatisticsBinder bind, shell::Prompts& prompts);

private:
    MemberAuth save_member();
    void bind_statistics();
    void show_binding();

    MemberStore& store_;
    StatisticsBinder bind_;
    shell::Prompts& prompts_;
    QLineEdit* username_ = new QLineEdit;
    QLineEdit* user_id_ = new QLineEdit;
    QLineEdit* agent_name_ = new QLineEdit;
    QLineEdit* agent_url_ = new QLineEdit;
    QCheckBox* statistics_enabled_ = new QCheckBox("绑定后向统计服务回传巡检数据");
    QLineEdit* password_ = new QLineEdit;
    QLabel* status_;
    BackgroundJob binding_;
};

}  // namespace vantelo::pages
