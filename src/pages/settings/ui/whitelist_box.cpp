#include "pages/settings/ui/whitelist_box.h"

#include "base/text.h"
#include "pages/settings/ui/form_parts.h"
#include "publishing/proxy/saved_proxies.h"

namespace vantelo::pages {
namespace {

// The account's proxy as the test has left it.
ProxyEndpoint test_proxy_of(publishing::AccountService& service, const Account& account, const StopToken& stop) {
    const auto proxy = service.proxy_for(account);
    if (!proxy) throw RuntimeError("代理授权服务没有为该抖音账号返回代理IP。");
    service.test_proxy(*proxy, stop);
    const auto tested = service.proxy_for(account);
    if (!tested) throw RuntimeError("代理检测完成后没有读取到保存结果。");
    return *tested;
}

}  // namespace

WhitelistBox::WhitelistBox(JsonStore& store, publishing::AccountService& accounts, shell::Prompts& prompts)
    : QGroupBox("代理IP自动识别与白名单"),
      store_(store),
      accounts_(accounts),
      prompts_(prompts),
      test_button_(shell::make_button("测试本软件代理白名单", {}, this, &WhitelistBox::test_proxy_service_settings)) {
    const ProxyServiceConfig config = store_.proxy_service_config();
    enabled_->setChecked(config.enabled);
    url_->setText(config.url);
    url_->setPlaceholderText("正式授权服务：" + DEFAULT_PROXY_SERVICE_URL);
    add_buttons(
        make_form(this, {{"使用状态", enabled_}, {"管理服务地址", url_}}),
        {shell::make_button("保存自动白名单设置", "primary", this, [this] { save_proxy_service_settings(true); }),
         test_button_});
}

WhitelistBox::~WhitelistBox() {
    test_.cancel();
    test_.wait(FOREVER);
}

bool WhitelistBox::save_proxy_service_settings(bool announce) {
    try {
        store_.set_proxy_service_config({.enabled = enabled_->isChecked(), .url = url_->text()});
    } catch (const Error& error) {
        prompts_.warning("代理授权设置无效", error.message());
        return false;
    }
    accounts_.clear_proxy_service_cache();
    if (announce) {
        prompts_.information(
            "保存成功",
            enabled_->isChecked()
                ? "设置已保存。本软件代理将在点击“检测代理”时同步白名单并保存结果；创建账号和发布时直接复用，不会重复核验。"
                : "自动白名单已关闭；所有代理仍按账号分配运行，但本软件代理检测时不会同步白名单。");
    }
    return true;
}

void WhitelistBox::test_proxy_service_settings() {
    if (test_.running()) return prompts_.information("正在测试", "代理授权测试正在进行，请稍候。");
    if (!save_proxy_service_settings(false)) return;
    const ProxyServiceConfig config = store_.proxy_service_config();
    if (!config.enabled) return prompts_.warning("尚未启用", "请先勾选并启用本软件代理自动白名单。");
    const std::vector<Account> accounts = store_.accounts();
    if (accounts.empty())
        return prompts_.warning("没有抖音账号", "请先在账号中心添加至少一个账号，再测试后台代理分配。");
    for (const Account& account : accounts) {
        if (publishing::is_managed_proxy(accounts_.proxy_for(account), config.managed_username))
            return start_test(account);
    }
    prompts_.warning("没有本软件代理账号",
                     "请先在账号中心粘贴本软件代理并分配给一个抖音账号。第三方代理无需测试本白名单接口。");
}

void WhitelistBox::start_test(const Account& account) {
    test_button_->setEnabled(false);
    const auto test = [&service = accounts_, account](const BackgroundJob& job) {
        return test_proxy_of(service, account, job.stop());
    };
    const auto succeeded = [this](const ProxyEndpoint& proxy) {
        test_button_->setEnabled(true);
        prompts_.information(
            "自动白名单测试通过",
            fmt("检测通过：{}（{}:{}）已完成白名单同步、代理出口、抖音访问和真实Chrome出口验证；检测结果已保存。\n\n代理平台主账号和密码未保存在客户端。",
                proxy.name, proxy.host, proxy.port));
    };
    test_ = BackgroundJob::start(this, test, succeeded, [this](const std::exception& error) {
        test_button_->setEnabled(true);
        if (test_.stop().stop_requested()) return;
        prompts_.warning("自动白名单测试失败", fmt("验证失败：{}。浏览器已保持未启动，不会退回本机直连。",
                                                   trim_right(error_message(error), "。")));
    });
}

}  // namespace vantelo::pages
