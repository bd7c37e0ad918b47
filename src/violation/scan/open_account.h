// An account's browser for as long as the object lives, showing its list of works.
#pragma once

#include "violation/page/manage_page.h"
#include "violation/scan/monitor_context.h"

namespace vantelo::violation {

class OpenAccount {
public:
    OpenAccount(AccountBrowsers& browsers, const Visit& visit) : browsers_(browsers), visit_(visit) {}
    OpenAccount(const OpenAccount&) = delete;
    ~OpenAccount() { close(); }

    // Starts the browser; the list is not opened yet.
    void start();
    // Also ends a Chrome that failed to start properly. Never throws.
    void close();

    const ManagePage& list() const { return *list_; }

private:
    AccountBrowsers& browsers_;
    const Visit& visit_;
    std::optional<browser::Browser> browser_;
    std::optional<ManagePage> list_;
};

}  // namespace vantelo::violation
