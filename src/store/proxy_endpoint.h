// One saved network proxy.
#pragma once

#include <QString>

#include "base/json.h"
#include "base/random.h"

namespace vantelo {

inline const QString PROXY_AUTH_WHITELIST = "ip_whitelist";
inline const QString PROXY_AUTH_PASSWORD = "username_password";
inline const QString PROXY_STATUS_UNTESTED = "待检测";
inline const QString PROXY_STATUS_OK = "连接正常";
inline const QString PROXY_STATUS_WHITELISTED = "白名单已同步";
inline const QString PROXY_STATUS_FAILED = "检测失败";
inline const QString PROXY_STATUS_EXPIRED = "已过期";

struct ProxyEndpoint {
    QString name;
    // "http", "https" or "socks5".
    QString protocol = "http";
    QString host;
    int port = 0;
    QString auth_mode = PROXY_AUTH_WHITELIST;
    QString username;
    // A protected secret.
    QString password_secret;
    QString expected_ip;
    QString region;
    bool enabled = true;

    // What the last test found.
    QString status = PROXY_STATUS_UNTESTED;
    QString status_detail;
    QString last_ip;
    QString detected_city;
    QString detected_region;
    QString detected_country;
    QString expires_at;
    int latency_ms = 0;
    double last_checked = 0;

    QString proxy_id = random_hex_id();

    // The protocol in lower case; "http" for an unknown one.
    QString scheme() const;
    // "{scheme}://{host}:{port}"; empty when the address is incomplete.
    QString server() const;
    bool needs_login() const { return auth_mode == PROXY_AUTH_PASSWORD; }
    // The short state label of the tables.
    QString display() const;

    Json to_json() const;
    bool operator==(const ProxyEndpoint&) const = default;
};

// Also reads the rows of older versions. Throws TypeError unless `row` is an object.
ProxyEndpoint proxy_from_mapping(const Json& row);

}  // namespace vantelo
