#include "violation/control/monitor_state.h"

namespace vantelo::violation {

void MonitorState::save_settings() {
    try {
        store.set_violation_settings(settings.to_json());
    } catch (const IoError& error) {
        // They go out with the next save. Failing here could leave publishing held for good.
        emit log("违规监控：设置暂时无法保存：" + error.message());
    }
    emit settings_saved();
}

std::vector<Account> MonitorState::accounts_named(const QStringList& names) const {
    std::vector<Account> accounts = store.accounts();
    std::erase_if(accounts, [&](const Account& account) { return !names.contains(account.name); });
    return accounts;
}

void MonitorState::announce(const QString& text, StatusTone tone) {
    emit status_changed(text, tone);
    emit log(text);
}

}  // namespace vantelo::violation
