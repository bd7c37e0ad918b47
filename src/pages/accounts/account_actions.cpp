#include "pages/accounts/account_actions.h"

#include "base/text.h"
#include "shell/shutdown.h"

namespace vantelo::pages {

QString settle_absorbed_login(const AccountTools& tools, const publishing::ConfirmedLogin& login) {
    constexpr const char* DELETE = "删除原账号目录";
    if (!login.absorbed || login.former_profile.isEmpty()) return login.notice;
    const QString answer = tools.prompts.choose(
        "抖音号已有账号",
        login.notice + "\n\n要删除这个原账号目录吗？删除后其中的登录数据无法恢复；保留则不做任何改动。",
        {DELETE, "保留原账号目录"});
    if (answer != DELETE) return login.notice + fmt("\n原账号目录 {} 已保留。", login.former_profile);
    return login.notice + "\n" + tools.service.delete_former_profile(*login.absorbed);
}

QString read_outcome_title(const publishing::ConfirmedLogin& login, const QString& usual) {
    return login.absorbed ? QString("已更新原有账号") : usual;
}

std::optional<Account> AccountActions::account_by_profile(const QString& profile_dir) const {
    for (const Account& account : tools_.store.accounts()) {
        if (account.profile_dir == profile_dir) return account;
    }
    return std::nullopt;
}

void AccountActions::open_account_by_profile(const QString& profile_dir) {
    const std::optional<Account> account = account_by_profile(profile_dir);
    if (!account) return tools_.prompts.warning("账号不存在", "该账号记录已经不存在，请刷新后重试。");
    if (opening_.job.running())
        return tools_.prompts.information("正在打开", "已有账号浏览器正在启动，请稍候；界面可以继续正常操作。");

    opening_.profile_dir = profile_dir;
    opening_.job = BackgroundJob::start(
        this,
        [&service = tools_.service, account](const BackgroundJob& job) { service.open_visual(*account, job.stop()); },
        [] {},
        [this](const std::exception& error) {
            if (!opening_.job.stop().stop_requested()) tools_.prompts.critical("打开失败", error_message(error));
        });
}

void AccountActions::reread_account(const QString& profile_dir) {
    const std::optional<Account> account = account_by_profile(profile_dir);
    if (!account) return;
    if (reading_.job.running()) return tools_.prompts.information("正在读取", "已有账号正在读取信息，请稍候。");

    reading_.profile_dir = profile_dir;
    reading_.job = BackgroundJob::start(
        this,
        [&service = tools_.service, account](const BackgroundJob& job) {
            return service.confirm_login(*account, {.close_browser = false}, job.stop());
        },
        [this](const publishing::ConfirmedLogin& read) { account_info_read_finished(read); },
        [this](const std::exception& error) { account_info_read_failed(error); });
    emit reading_changed(true);
}

void AccountActions::account_info_read_finished(const publishing::ConfirmedLogin& read) {
    emit reading_changed(false);
    emit accounts_changed();
    if (reading_.job.stop().stop_requested()) return;
    const Account& account = read.account;
    QString text = fmt("抖音昵称：{}\n抖音号：{}\n粉丝：{}", account.name, account.douyin_id, account.followers);
    if (const QString notice = settle_absorbed_login(tools_, read); !notice.isEmpty()) text += "\n\n" + notice;
    tools_.prompts.information(read_outcome_title(read, "读取完成"), text);
}

void AccountActions::account_info_read_failed(const std::exception& error) {
    emit reading_changed(false);
    if (reading_.job.stop().stop_requested()) return;
    tools_.prompts.warning(
        "读取失败", error_message(error) + "\n\n现有创作者中心页面不会被刷新或关闭。请确认页面已完全加载后再重试。");
}

void AccountActions::delete_account_by_profile(const QString& profile_dir) {
    std::optional<Account> account = account_by_profile(profile_dir);
    if (!account) return emit accounts_changed();
    if (!confirm_deletion(*account)) return;

    emit about_to_delete(profile_dir);
    stop_own_work(profile_dir);
    bool managed = false;
    try {
        // Its port may have moved while the question was open.
        managed = tools_.service.delete_account(account_by_profile(profile_dir).value_or(*account));
    } catch (const Error& error) {
        return tools_.prompts.critical("删除失败", error.message());
    }
    emit accounts_changed();
    tools_.prompts.information("删除完成", fmt(managed ? "账号“{}”及其浏览器分身已删除。"
                                                       : "账号“{}”已从新版软件中删除。\n旧版账号目录和登录数据已保留。",
                                               account->name));
}

bool AccountActions::confirm_deletion(const Account& account) const {
    const QString note =
        tools_.service.profile_is_managed(account.profile_dir)
            ? "将同时关闭该账号浏览器，并永久删除对应的浏览器分身文件夹和本地登录数据。\n此操作不会影响其他账号。"
            : "该账号来自旧版外部目录。本次只删除新版软件中的账号记录；旧版账号目录、Chrome Profile 和登录数据都会保留。";
    return tools_.prompts.question("删除账号", fmt("确定删除账号“{}”吗？\n\n{}", account.name, note));
}

// A browser that started after the deletion would bring the profile folder back.
void AccountActions::stop_own_work(const QString& profile_dir) const {
    for (const AccountWork* work : {&opening_, &reading_}) {
        if (work->profile_dir == profile_dir) shell::stop_for_shutdown(work->job);
    }
}

}  // namespace vantelo::pages
