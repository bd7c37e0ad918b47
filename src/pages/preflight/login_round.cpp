#include "pages/preflight/login_round.h"

#include <atomic>
#include <thread>

#include "base/error.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::pages {
namespace {

constexpr size_t PARALLEL_CHECKS = 4;

// Positions in `accounts`; two that are linked by a profile or a port, directly or through others, are in one group.
std::vector<std::vector<size_t>> conflict_groups(const std::vector<Account>& accounts) {
    QStringList profiles;
    for (const Account& account : accounts) profiles.append(platform::path_key(account.profile_dir));
    std::vector<std::vector<size_t>> groups;
    std::vector<bool> grouped(accounts.size());
    for (size_t first = 0; first < accounts.size(); ++first) {
        if (grouped[first]) continue;
        std::vector<size_t>& group = groups.emplace_back(1, first);
        for (size_t known = 0; known < group.size(); ++known) {
            for (size_t other = first + 1; other < accounts.size(); ++other) {
                const size_t member = group[known];
                if (grouped[other] ||
                    (profiles[other] != profiles[member] && accounts[other].port != accounts[member].port))
                    continue;
                grouped[other] = true;
                group.push_back(other);
            }
        }
    }
    return groups;
}

CheckedAccount check_one(const Account& account, const LoginChecker& check) {
    try {
        return {account.name, check(account)};
    } catch (const std::exception& error) {
        return {account.name, {false, "检测失败：" + error_message(error)}};
    }
}

}  // namespace

std::vector<CheckedAccount> check_logins(const std::vector<Account>& accounts, const LoginChecker& check,
                                         const LoginProgress& progress, const StopToken& cancel) {
    const auto groups = conflict_groups(accounts);
    std::vector<std::optional<CheckedAccount>> checked(accounts.size());
    std::atomic<size_t> next_group = 0;
    std::atomic<int> completed = 0;
    const auto work = [&] {
        for (size_t group = next_group++; group < groups.size(); group = next_group++) {
            for (const size_t index : groups[group]) {
                if (cancel.stop_requested()) return;
                checked[index] = check_one(accounts[index], check);
                progress(++completed, *checked[index]);
            }
        }
    };
    std::vector<std::jthread> pool(std::min(PARALLEL_CHECKS, groups.size()));
    for (std::jthread& thread : pool) thread = std::jthread(work);
    pool.clear();

    std::vector<CheckedAccount> results;
    for (const auto& result : checked) {
        if (result) results.push_back(*result);
    }
    return results;
}

QString PreflightOutcome::text() const {
    const auto logged_in =
        std::ranges::count_if(results, [](const CheckedAccount& result) { return result.login.logged_in; });
    QStringList lines = {
        fmt("Chrome：{}", errors.join(' ').contains("Chrome") ? "异常" : "正常"),
        fmt("账号：{} 个{}", account_count, results.empty() ? QString() : fmt("（实际登录正常 {} 个）", logged_in)),
        fmt("任务表格：{} 个", task_count)};
    if (!results.empty()) lines.append("\n逐账号登录检测：");
    for (const auto& [name, login] : results)
        lines.append(fmt("{} {}：{}", login.logged_in ? "✓" : "✗", name, login.detail));
    if (cancelled) lines.append("\n检测已取消；正在执行的账号已安全收尾，未开始的账号未检测。");
    if (!errors.isEmpty()) lines << "\n需要处理：" << errors;
    return lines.join('\n');
}

}  // namespace vantelo::pages
