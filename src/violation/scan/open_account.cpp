#include "violation/scan/open_account.h"

namespace vantelo::violation {

void OpenAccount::start() {
    browser_ = browsers_.open(visit_.account, visit_.sink);
    list_.emplace(browser_->latest_tab(), visit_);
}

void OpenAccount::close() {
    list_.reset();
    if (browser_) std::exchange(browser_, std::nullopt)->quit();
    ignoring_errors([&] { browsers_.close(visit_.account); });
}

}  // namespace vantelo::violation
