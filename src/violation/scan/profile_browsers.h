// The accounts' real Chromes, started the way publishing starts them.
#pragma once

#include "base/endpoints.h"
#include "store/config/json_store.h"
#include "violation/scan/monitor_context.h"

namespace vantelo::violation {

class ProfileBrowsers final : public AccountBrowsers {
public:
    ProfileBrowsers(Endpoints endpoints, JsonStore& store, Clock& clock)
        : endpoints_(std::move(endpoints)), store_(store), clock_(clock) {}

    browser::Browser open(const Account& account, const LogSink& log) override;
    void close(const Account& account) override;

private:
    Endpoints endpoints_;
    JsonStore& store_;
    Clock& clock_;
};

}  // namespace vantelo::violation
