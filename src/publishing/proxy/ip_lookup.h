// Asks the public services which address a request leaves with, and where an address lies.
#pragma once

#include <QString>

#include "base/endpoints.h"
#include "net/http_client.h"

namespace vantelo::publishing {

struct IpLocation {
    QString country;
    QString region;
    QString city;
};

bool is_ip_address(const QString& text);
// Whether `text` holds `address` as a whole address: "1.2.3.45" does not hold "1.2.3.4".
bool mentions_ip_address(const QString& text, const QString& address);

QString ip_echo_query_url(const QString& echo_url);
// The address that the echo service saw `request` come from; empty when it names none. Throws net::HttpError.
QString read_echoed_ip(const net::HttpClient& http, const net::HttpRequest& request);

// Empty when the lookup fails. Throws ValueError when `ip` is no address.
IpLocation lookup_ip_location(const Endpoints& endpoints, const QString& ip, const StopToken& stop = {});
// A short Chinese label such as "广东 · 深圳"; may be empty.
QString format_ip_location(const IpLocation& location);

}  // namespace vantelo::publishing
