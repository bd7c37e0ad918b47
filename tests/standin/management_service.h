// The management service that the program asks besides the creator centre: location search for the task wizard,
// the proxy whitelist check and the public address of this machine, all on loopback. Nothing that it answers
// changes; with a state file it keeps its port, which the proxy service setting names.
#pragma once

#include "standin/saved_state.h"
#include "support/http_server.h"

namespace vantelo::test {

class ManagementService {
public:
    explicit ManagementService(const QString& state_file = {});

    // For the proxy service setting.
    QString url() const { return server_.url(); }
    // For the address echo endpoints and the address location endpoint.
    QString echo_url() const { return server_.url("/echo"); }
    QString location_url() const { return server_.url("/where"); }

private:
    SavedState state_;
    HttpServer server_;
};

}  // namespace vantelo::test
