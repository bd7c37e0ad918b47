#include "publishing/accounts/account_profiles.h"

#include <QDir>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::publishing {
namespace {

// The label becomes a folder name.
QString checked_label(const QString& typed) {
    static const QStringList FORBIDDEN = {"<", ">", ":", "\"", "/", "\\", "|", "?", "*"};
    const QString label = trim(typed);
    if (label.isEmpty()) throw ValueError("请先填写抖音昵称。");
    if (contains_any(label, FORBIDDEN) || label.endsWith('.'))
        throw ValueError(
            fmt("抖音昵称不能包含 {}，也不能以点或空格结尾（它也是账号文件夹的名称）。", FORBIDDEN.join(' ')));
    return label;
}

// Every Chrome of the profile, also one that is still starting and does not answer on its port yet.
void quit_own_browser(const Account& account, Clock& clock) {
    // Its children may outlive the main process, cannot be found without it, and would write the folder anew.
    const std::vector<platform::ProcessId> processes = profile_process_ids(account.profile_dir);
    if (chrome_debug_port_owned_by_profile(account.port, account.profile_dir)) {
        try {
            attach_to_debug_port(account.port, {}, clock, {}).quit();
        } catch (const Error&) {
            // It is ended below all the same.
        }
    }
    // A Chrome that is still starting forks children after any look at its tree; the rounds catch them too.
    for (int round = 0; round < 3 && !profile_process_ids(account.profile_dir).empty(); ++round)
        close_profile_chrome(account.profile_dir);
    platform::wait_for_processes(processes, 5s);
}

}  // namespace

AccountProfiles::AccountProfiles(const AccountContext& context, VisibleBrowsers& browsers, const QString& profile_root)
    : context_(context), browsers_(browsers), profile_root_(platform::resolve_path(profile_root)) {
    platform::make_directories(profile_root_);
}

Account AccountProfiles::create_and_launch(const QString& group, const QString& typed_label, const StopToken& stop) {
    const QString label = checked_label(typed_label);
    if (const auto existing = account_with_label(label)) return browsers_.open_visual(*existing, stop);

    const Account account = new_record(group, label);
    if (QFileInfo::exists(account.profile_dir)) {
        context_.store.upsert_account(account);
        return browsers_.open_visual(account, stop);
    }
    create_profile_and_start(account);
    return account;
}

std::optional<Account> AccountProfiles::account_with_label(const QString& label) const {
    const QString wanted = fold_case(label);
    for (const Account& account : context_.store.accounts()) {
        if (fold_case(account.name) == wanted || fold_case(file_name(account.profile_dir)) == wanted) return account;
    }
    return std::nullopt;
}

Account AccountProfiles::new_record(const QString& group, const QString& label) const {
    Account account;
    account.name = label;
    account.set_groups(group);
    account.created_at = context_.clock.epoch();
    account.profile_dir = join_path(profile_root_, label);
    account.port = free_port_for_profile(context_.store, account.profile_dir, context_.ports);
    account.proxy_id = context_.store.group_proxy_id(group);
    return account;
}

void AccountProfiles::create_profile_and_start(const Account& account) {
    // First, so that a refused proxy or a missing Chrome creates nothing.
    const platform::ProcessOptions command = gated_chrome_command(context_, account, ChromeUse::AccountCreation);
    platform::make_directories(account.profile_dir);
    try {
        context_.store.upsert_account(account);
        browsers_.start(account, command);
    } catch (const Error&) {
        QDir().rmdir(account.profile_dir);
        context_.store.delete_account(account.profile_dir);
        throw;
    }
}

bool AccountProfiles::profile_is_managed(const QString& profile_dir) const {
    return !trim(profile_dir).isEmpty() && platform::is_within(profile_dir, profile_root_) &&
           platform::path_key(profile_dir) != platform::path_key(profile_root_);
}

bool AccountProfiles::delete_account(const Account& account) {
    quit_own_browser(account, context_.clock);
    browsers_.end_started_process(account);
    const bool managed = profile_is_managed(account.profile_dir);
    if (const QString folder = platform::resolve_path(account.profile_dir);
        managed && !QDir(folder).removeRecursively())
        throw IoError(fmt("无法删除账号文件夹 {}，请关闭正在使用它的程序后重试。", folder));
    context_.store.delete_account(account.profile_dir);
    return managed;
}

QString AccountProfiles::describe_absorbed(const Account& absorbed, const Account& account) const {
    const QString updated = fmt("抖音号 {} 原本属于账号“{}”：已用这次登录更新该账号，它改用账号目录 {}。",
                                account.douyin_id, absorbed.name, account.profile_dir);
    const QString folder = platform::resolve_path(absorbed.profile_dir);
    if (!profile_is_managed(absorbed.profile_dir))
        return updated + fmt("原账号目录 {} 不在账号文件夹内，保留未动。", folder);
    if (!QDir(folder).exists()) return updated;
    return updated + fmt("原账号目录 {} 还保留着它原来的登录数据。", folder);
}

QString AccountProfiles::deletable_former_profile(const Account& absorbed) const {
    const QString folder = platform::resolve_path(absorbed.profile_dir);
    if (!profile_is_managed(absorbed.profile_dir) || !QDir(folder).exists()) return {};
    for (const Account& stored : context_.store.accounts()) {
        if (platform::path_key(platform::resolve_path(stored.profile_dir)) == platform::path_key(folder)) return {};
    }
    return folder;
}

QString AccountProfiles::delete_former_profile(const Account& absorbed) {
    const QString folder = deletable_former_profile(absorbed);
    if (folder.isEmpty()) return fmt("原账号目录 {} 没有删除：它已不在或仍属于某个账号。", absorbed.profile_dir);
    browsers_.end_started_process(absorbed);
    if (!profile_process_ids(absorbed.profile_dir).empty())
        return fmt("原账号目录 {} 仍有浏览器在使用，没有删除；请关闭该浏览器后删除这个文件夹。", folder);
    if (!QDir(folder).removeRecursively())
        return fmt("原账号目录 {} 无法删除，请关闭正在使用它的程序后删除这个文件夹。", folder);
    return fmt("原账号目录 {} 已删除。", folder);
}

}  // namespace vantelo::publishing
