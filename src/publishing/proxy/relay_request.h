// The first request of a connection to the local relay: where it wants to go, and its forms for the upstream proxy.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace vantelo::publishing {

inline const QByteArray END_OF_HEAD = "\r\n\r\n";

class RelayRequest {
public:
    // `received` holds a whole head and whatever came behind it. Throws ValueError.
    explicit RelayRequest(const QByteArray& received);

    bool is_connect() const { return request_line_[0].toUpper() == "CONNECT"; }
    // An IPv6 address may be in brackets.
    const QByteArray& host() const { return host_; }
    int port() const { return port_; }
    const QByteArray& bytes_after_head() const { return bytes_after_head_; }

    // For the target itself, at the end of a SOCKS tunnel.
    QByteArray in_origin_form() const;
    // For an HTTP proxy, with `authorization` as the only login.
    QByteArray with_authorization(const QByteArray& authorization) const;
    // The head that asks an HTTP proxy for a tunnel to the target.
    QByteArray connect_head(const QByteArray& authorization) const;

private:
    void find_target();
    void set_target(const QByteArray& authority, int default_port);
    QByteArray joined(const QByteArray& request_line, const QByteArrayList& headers) const;

    QByteArrayList request_line_;
    QByteArrayList headers_;
    QByteArray bytes_after_head_;
    QByteArray host_;
    int port_ = 0;
};

}  // namespace vantelo::publishing
