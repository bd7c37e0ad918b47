// An HTTP or HTTPS server on a free loopback port.
#pragma once

#include <httplib.h>
#include <QString>
#include <memory>
#include <thread>

#include "base/json.h"

namespace vantelo::test {

// The PEM file of the authority behind every HTTPS server of this process; it is made on first use.
QString test_ca_file();
// The servers' certificate, signed by that authority for 127.0.0.1, localhost and *.vantelo.test, and its key.
QString test_server_certificate();
QString test_server_key();
// Base64 SHA-256 of the servers' public key, for Chromium's --ignore-certificate-errors-spki-list.
QString test_public_key_digest();

// Add routes, then start:
//   HttpServer server;
//   server.routes().Get("/a", [](const auto&, auto& response) { reply_json(response, {{"ok", true}}); });
//   server.start();
// The certificate names 127.0.0.1, localhost and *.vantelo.test. The Windows build of the library has no TLS: there
// an https server is a plain one behind stunnel, a Linux program, which hands each connection on from the client's
// own loopback address.
class HttpServer {
public:
    enum class Scheme { Http, Https };

    explicit HttpServer(Scheme scheme = Scheme::Http);
    ~HttpServer();

    httplib::Server& routes() { return *server_; }
    void start(int port = 0);
    // Waits for running handlers.
    void stop();

    int port() const { return port_; }
    QString url(const QString& path = {}) const;

private:
    struct TlsFront;

    Scheme scheme_;
    std::unique_ptr<TlsFront> front_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    socket_t socket_{};
    int port_ = 0;
};

void reply_json(httplib::Response& response, const Json& body, int status = 200);

// A loopback port on which nothing listened a moment ago.
int unused_port();

}  // namespace vantelo::test
