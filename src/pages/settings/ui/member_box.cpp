#include "pages/settings/ui/member_box.h"

#include "base/error.h"
#include "pages/settings/ui/form_parts.h"

namespace vantelo::pages {

MemberBox::MemberBox(MemberStore& store, StatisticsBinder bind, shell::Prompts& prompts)
    : QGroupBox("会员与统计"), store_(store), bind_(std::move(bind)), prompts_(prompts), status_(make_status_line()) {
    const MemberAuth member = store_.member_auth();
    username_->setText(member.username);
    user_id_->setText(member.user_id);
    agent_name_->setText(member.oem_name);
    agent_url_->setText(member.oem_url);
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText("仅在绑定统计服务时使用，不会保存");
    statistics_enabled_->setChecked(store_.statistics_sync_config().enabled);
    connect(statistics_enabled_, &QCheckBox::clicked, this,
            [this](bool enabled) { store_.set_statistics_enabled(enabled); });

    QFormLayout* form = make_form(this, {{"会员用户名", username_},
                                         {"会员ID", user_id_},
                                         {"代理商名称", agent_name_},
                                         {"代理商网站", agent_url_},
                                         {"统计回传", statistics_enabled_},
                                         {"会员密码", password_},
                                         {"", status_}});
    const auto save = [this] {
        save_member();
        prompts_.information("保存成功", "会员信息已保存；云端素材和官网入口在重新启动软件后使用新的会员信息。");
    };
    add_buttons(form, {shell::make_button("保存会员信息", "primary", this, save),
                       shell::make_button("绑定统计服务", {}, this, &MemberBox::bind_statistics)});
    show_binding();
}

MemberAuth MemberBox::save_member() {
    store_.set_member_auth({username_->text(), user_id_->text(), agent_name_->text(), agent_url_->text()});
    show_binding();
    return store_.member_auth();
}

void MemberBox::bind_statistics() {
    if (binding_.running()) return;
    BindingRequest request{save_member(), password_->text(), store_.statistics_sync_config().client_installation_id,
                           store_.statistics_machine_code()};
    if (request.member.username.isEmpty() || request.member.user_id.isEmpty() || request.password.isEmpty()) {
        return prompts_.warning("无法绑定", "请先填写会员用户名、会员ID和会员密码。");
    }
    password_->clear();
    status_->setText("正在绑定统计服务…");
    auto ask = [bind = bind_, request](const BackgroundJob& job) mutable {
        request.stop = job.stop();
        return bind(request);
    };
    const auto succeeded = [this](StatisticsSyncConfig binding) {
        binding.enabled = statistics_enabled_->isChecked();
        store_.set_statistics_sync_config(binding);
        show_binding();
    };
    binding_ = BackgroundJob::start(this, ask, succeeded, [this](const std::exception& error) {
        show_binding();
        if (!binding_.stop().stop_requested()) prompts_.warning("绑定失败", error_message(error));
    });
}

void MemberBox::show_binding() {
    const StatisticsSyncConfig binding = store_.statistics_sync_config(true);
    status_->setText(binding.token.isEmpty() ? "尚未绑定统计服务，不会回传任何数据。"
                                             : "已绑定统计服务：" + binding.base_url);
}

}  // namespace vantelo::pages
