// Binds this installation and a member to the statistics service.
#pragma once

#include "net/http_client.h"
#include "store/config/member_store.h"

namespace vantelo::violation {

struct BootstrapRequest {
    QString service_url;
    QString username;
    // Sent to the service only, and kept nowhere.
    QString password;
    QString client_installation_id;
    QString client_version;
    QString machine_code;
    QString expected_user_id;
    bool rotate = false;
    StopToken stop;
};

// The binding to store, with its token in the clear. Throws Error.
StatisticsSyncConfig bootstrap_statistics_sync(const net::HttpClient& http, const BootstrapRequest& request);

}  // namespace vantelo::violation
