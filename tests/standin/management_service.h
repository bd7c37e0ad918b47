// The management service that the program asks besides the creator centre: location search for the task wizard,
// the proxy whitelist check and the public address of this machine, all on loopback.
#pragma once

#include "support/http_server.h"

namespace vantelo::test {

class ManagementService {
public:
    ManagementService();

    // For the proxy service setting.
    QString url() const { return server_.url(); }
    // For the address echo endpoints and the address location endpoint.
    QString echo_url() const { return server_.url("/echo"); }
    QString location_url() const { return server_.url("/where"); }

private:
    HttpServer server_;
};

}  // namespace vantelo::test
