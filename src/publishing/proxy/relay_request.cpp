#include "publishing/proxy/relay_request.h"

#include <QUrl>

#include "base/error.h"
#include "publishing/proxy/proxy_text.h"

namespace vantelo::publishing {
namespace {

constexpr const char* MALFORMED = "代理请求格式无效。";

bool is_header(const QByteArray& line, const QByteArray& name) {
    return line.toLower().startsWith(name + ':');
}

// Cut as text, so that the path and the query keep their encoding.
QByteArray path_and_query(const QByteArray& target) {
    if (target.startsWith('/') || !target.contains("://")) return target;
    int start = target.indexOf("://") + 3;
    while (start < target.size() && target[start] != '/' && target[start] != '?') ++start;
    const QByteArray rest = target.mid(start);
    return rest.startsWith('/') ? rest : '/' + rest;
}

}  // namespace

RelayRequest::RelayRequest(const QByteArray& received) {
    const int end = received.indexOf(END_OF_HEAD);
    if (end < 0) throw ValueError(MALFORMED);
    bytes_after_head_ = received.mid(end + END_OF_HEAD.size());
    QByteArray head = received.left(end);
    // A lone CR or LF would end a line, or the whole head, at another place for the upstream than for us: what
    // follows an empty line of lone LFs would reach it as a request of its own.
    const qsizetype line_ends = head.count("\r\n");
    if (head.count('\r') != line_ends || head.count('\n') != line_ends) throw ValueError(MALFORMED);
    headers_ = head.replace("\r\n", "\n").split('\n');
    request_line_ = headers_.takeFirst().simplified().split(' ');
    if (request_line_.size() < 2) throw ValueError(MALFORMED);
    find_target();
    if (host_.isEmpty() || !is_valid_port(port_)) throw ValueError(MALFORMED);
}

void RelayRequest::find_target() {
    if (is_connect()) return set_target(request_line_[1], 443);
    if (const QUrl url = QUrl::fromEncoded(request_line_[1]); !url.host().isEmpty()) {
        host_ = url.host(QUrl::FullyEncoded).toLatin1();
        port_ = url.port(url.scheme() == "https" ? 443 : 80);
        return;
    }
    for (const QByteArray& line : headers_) {
        if (is_header(line, "host")) return set_target(line.mid(line.indexOf(':') + 1).trimmed(), 80);
    }
}

void RelayRequest::set_target(const QByteArray& authority, int default_port) {
    const int colon = authority.endsWith(']') ? -1 : authority.lastIndexOf(':');
    const QByteArray port = colon < 0 ? QByteArray() : authority.mid(colon + 1);
    host_ = colon < 0 ? authority : authority.left(colon);
    port_ = port.isEmpty() ? default_port : port.toInt();
}

QByteArray RelayRequest::joined(const QByteArray& request_line, const QByteArrayList& headers) const {
    return (QByteArrayList{request_line} + headers).join("\r\n") + END_OF_HEAD + bytes_after_head_;
}

QByteArray RelayRequest::in_origin_form() const {
    QByteArrayList line = request_line_;
    line[1] = path_and_query(line[1]);
    return joined(line.join(' '), headers_);
}

QByteArray RelayRequest::with_authorization(const QByteArray& authorization) const {
    QByteArrayList headers;
    for (const QByteArray& line : headers_) {
        if (!is_header(line, "proxy-authorization")) headers.append(line);
    }
    headers.append("Proxy-Authorization: " + authorization);
    return joined(request_line_.join(' '), headers);
}

QByteArray RelayRequest::connect_head(const QByteArray& authorization) const {
    const QByteArray target = host_ + ':' + QByteArray::number(port_);
    return "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\nProxy-Authorization: " + authorization +
           "\r\nProxy-Connection: Keep-Alive" + END_OF_HEAD;
}

}  // namespace vantelo::publishing
