#include "publishing/proxy/proxy_text.h"

#include <QUrl>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"

namespace vantelo::publishing {
namespace {

// 0 for a number that is no port.
int read_port(const QString& text) {
    const auto port = to_integer(text);
    if (!port) throw ValueError("代理端口必须是数字。");
    return is_valid_port(*port) ? static_cast<int>(*port) : 0;
}

// Not QUrl: it refuses the raw "%", "@" and "[" that vendors put into passwords.
ParsedProxyText parse_address_form(const QString& text) {
    static const QRegularExpression HOST_AND_PORT = regex(R"(^(?:\[([^\]]*)\]|([^:\[\]\s]*))(?::(.*))?$)");
    static const QRegularExpression AUTHORITY_END = regex("[/?#]");
    const QString authority = text.section("://", 1).section(AUTHORITY_END, 0, 0);
    const int at = authority.lastIndexOf('@');
    const QString login = authority.left(std::max(at, 0));
    const QRegularExpressionMatch address = HOST_AND_PORT.match(authority.mid(at + 1));
    const auto decoded = [](const QString& part) {
        static const QRegularExpression STRAY_PERCENT = regex("%(?![0-9A-Fa-f]{2})");
        return QUrl::fromPercentEncoding(QString(part).replace(STRAY_PERCENT, "%25").toUtf8());
    };
    return {.protocol = first_non_empty({trim(text.section("://", 0, 0)).toLower(), "http"}),
            .host = (address.captured(1) + address.captured(2)).toLower(),
            .port = address.captured(3).isEmpty() ? 0 : read_port(address.captured(3)),
            .username = decoded(login.section(':', 0, 0)),
            .password = decoded(login.section(':', 1))};
}

ParsedProxyText parse_bar_form(const QString& text) {
    const QStringList pieces = text.split('|');
    if (pieces.size() != 4) throw ValueError("竖线格式应为：IP|端口|用户名|密码。");
    return {.host = trim(pieces[0]),
            .port = read_port(trim(pieces[1])),
            .username = trim(pieces[2]),
            .password = trim(pieces[3])};
}

ParsedProxyText parse_plain_form(const QString& text) {
    static const QRegularExpression FORM = regex(R"(^([^:\s]+):([0-9]{1,5})$)");
    const QRegularExpressionMatch match = FORM.match(text);
    if (!match.hasMatch())
        throw ValueError("无法识别代理格式。请粘贴 HTTP/SOCKS5 地址、IP|端口|用户名|密码，或 IP:端口。");
    ParsedProxyText proxy;
    proxy.host = match.captured(1);
    proxy.port = read_port(match.captured(2));
    return proxy;
}

}  // namespace

ParsedProxyText parse_proxy_text(const QString& pasted) {
    const QString text = trim(pasted);
    if (text.isEmpty()) throw ValueError("请粘贴代理地址。");
    const ParsedProxyText proxy = text.contains("://") ? parse_address_form(text)
                                  : text.contains('|') ? parse_bar_form(text)
                                                       : parse_plain_form(text);
    require_supported_proxy_protocol(proxy.protocol);
    if (proxy.host.isEmpty() || !is_valid_port(proxy.port)) throw ValueError("代理 IP/域名或端口无效。");
    if (proxy.username.isEmpty() != proxy.password.isEmpty()) throw ValueError("代理用户名和密码必须同时存在。");
    return proxy;
}

void require_supported_proxy_protocol(const QString& protocol) {
    if (protocol != "http" && protocol != "https" && protocol != "socks5")
        throw ValueError("代理协议只支持 HTTP、HTTPS 或 SOCKS5。");
}

bool is_valid_port(qint64 port) {
    return port >= 1 && port <= 65535;
}

}  // namespace vantelo::publishing
