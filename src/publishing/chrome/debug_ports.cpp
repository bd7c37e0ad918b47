#include "publishing/chrome/debug_ports.h"

#include <mutex>

#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::publishing {

int free_port(const DebugPortRange& range, const std::set<int>& excluded) {
    for (int port = range.first; port <= range.last; ++port) {
        if (!excluded.contains(port) && !something_listens(port)) return port;
    }
    throw RuntimeError("没有可用的 Chrome 调试端口。");
}

int free_port_for_profile(const JsonStore& store, const QString& profile_dir, const DebugPortRange& range) {
    const QString profile = normalized_profile_dir(profile_dir);
    std::set<int> held;
    for (const Account& other : store.accounts()) {
        if (normalized_profile_dir(other.profile_dir) != profile) held.insert(other.port);
    }
    return free_port(range, held);
}

Account ensure_debug_port(JsonStore& store, Account account, const DebugPortRange& range) {
    // A browser that holds the port without answering keeps ours from ever starting on it, as any other program does.
    if (range.contains(account.port) && !held_by_another(account)) return account;
    // Accounts that are checked side by side must not move to the same port.
    static std::mutex moving;
    const std::lock_guard lock(moving);
    account.port = free_port_for_profile(store, account.profile_dir, range);
    store.update_account(account.profile_dir, [&](Account& stored) { stored.port = account.port; });
    return account;
}

}  // namespace vantelo::publishing
