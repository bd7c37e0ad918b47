// A real tinyproxy or microsocks that demands a login; for https, tinyproxy behind stunnel, with the certificate of
// test_ca_file(). Linux programs in the Windows tests too (linux_program()).
#pragma once

#include <optional>

#include "platform/process.h"
#include "store/proxy_endpoint.h"
#include "support/temp_dir.h"

namespace vantelo::test {

// Chromium never sends a loopback address to a proxy. This name does go there, and the proxy maps it to loopback.
inline const QString PROXIED_HOST = "site.vantelo.test";
// Where servers see the proxy's requests come from; direct ones come from 127.0.0.1.
inline const QString PROXY_EXIT_IP = "127.0.0.23";
inline const QString PROXY_PASSWORD = "s3cret-pw";

class RealProxy {
public:
    // "http", "https" or "socks5".
    explicit RealProxy(const QString& protocol);
    RealProxy(const RealProxy&) = delete;
    ~RealProxy() { stop(); }

    void stop();
    // Again on the same port, after a stop or a kill. False when it does not take connections within `limit`.
    bool start(Seconds limit = 10s);
    platform::ProcessId id() const { return process_.id(); }
    // Untested, with the right password.
    const ProxyEndpoint& endpoint() const { return endpoint_; }

private:
    platform::ProcessOptions command() const;
    platform::ProcessOptions terminator_command() const;

    TempDir folder_;
    ProxyEndpoint endpoint_;
    // Where tinyproxy listens behind the terminator of an https proxy.
    int inner_port_ = 0;
    platform::Process process_;
    std::optional<platform::Process> terminator_;
    bool started_ = false;
};

}  // namespace vantelo::test
