// Reads the proxy texts that operators paste: an address with a scheme, "host|port|user|password" or "host:port".
#pragma once

#include <QString>

namespace vantelo::publishing {

struct ParsedProxyText {
    QString protocol = "http";
    QString host;
    int port = 0;
    QString username;
    // In clear.
    QString password;

    QString auth_mode() const { return username.isEmpty() ? "ip_whitelist" : "username_password"; }
    bool operator==(const ParsedProxyText&) const = default;
};

// Throws ValueError, which never quotes the text: it may hold a password.
ParsedProxyText parse_proxy_text(const QString& text);

// Throws ValueError for anything but "http", "https" and "socks5".
void require_supported_proxy_protocol(const QString& protocol);
bool is_valid_port(qint64 port);

}  // namespace vantelo::publishing
