// A blocking HTTP client for any thread. It always verifies TLS and never takes a proxy from the environment.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "base/stop_token.h"

namespace vantelo::net {

// No complete answer arrived. A status such as 404 is an answer, not an error.
struct HttpError : Error {
    using Error::Error;
};
struct HttpTimeoutError : HttpError {
    using HttpError::HttpError;
};
// The host or the proxy could not be reached or refused us, or the answer broke off.
struct ConnectionError : HttpError {
    using HttpError::HttpError;
};
struct TlsError : ConnectionError {
    using ConnectionError::ConnectionError;
};

using Fields = std::vector<std::pair<QString, QString>>;

struct HttpProxy {
    // A SOCKS proxy resolves the host names.
    enum class Kind { Http, Https, Socks5 };
    Kind kind = Kind::Http;
    QString host;
    int port = 0;
    QString user;
    QString password;
};

struct HttpRequest {
    QString method = "GET";
    QString url;
    // Appended to the address, encoded.
    Fields query;
    Fields headers;
    Fields cookies;
    // A body is `json`, which also sets the content type, or else `body`.
    std::optional<Json> json;
    QByteArray body;
    std::optional<HttpProxy> proxy;
    Seconds connect_limit = 10s;
    // The longest silence once connected.
    Seconds idle_limit = 30s;
    Seconds total_limit = FOREVER;
    // Asked with the target of each redirect; it may throw. When it says no, the redirect is the answer. Unset, all
    // are followed. Cookies and authorization never follow to another host, port or scheme.
    std::function<bool(const QString& target)> follow_redirect;
    // Ends the request with StoppedError.
    StopToken stop;
};

struct HttpResponse {
    int status = 0;
    // After redirects.
    QString url;
    Fields headers;
    QByteArray body;

    bool ok() const { return status >= 200 && status < 300; }
    // Case-blind; empty when it is missing.
    QString header(const QString& name) const;
    QString text() const { return QString::fromUtf8(body); }
};

// Takes the next piece of a body; `head` has the status and headers. It may throw to end the download.
using BodySink = std::function<void(const HttpResponse& head, const char* data, size_t size)>;

class HttpClient {
public:
    // `ca_file` names a PEM file with an authority to trust beside the system's.
    explicit HttpClient(QString ca_file = {}) : ca_file_(std::move(ca_file)) {}

    HttpResponse send(const HttpRequest& request) const { return download(request, nullptr); }
    // The body of a 2xx answer goes to `sink` as it arrives; any other stays in the response, to be read.
    HttpResponse download(const HttpRequest& request, const BodySink& sink) const;

private:
    QString ca_file_;
};

// "name=value&..." with both sides percent-encoded.
QByteArray encode_fields(const Fields& fields);
// Whether the address names this machine: "localhost", 127.0.0.0/8 or ::1.
bool is_loopback_url(const QString& url);

}  // namespace vantelo::net
