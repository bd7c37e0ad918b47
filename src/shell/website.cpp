#include "shell/website.h"

#include <QHostAddress>
#include <QUrl>
#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace vantelo::shell {
namespace {

const char* const SPECIAL_NETWORKS[] = {
    "0.0.0.0/8",       "10.0.0.0/8",     "100.64.0.0/10", "127.0.0.0/8",    "169.254.0.0/16",
    "172.16.0.0/12",   "192.0.0.0/24",   "192.0.2.0/24",  "192.168.0.0/16", "198.18.0.0/15",
    "198.51.100.0/24", "203.0.113.0/24", "224.0.0.0/3",   "2001::/23",      "2001:db8::/32",
};

bool is_public_host(const QString& host) {
    if (host.isEmpty() || host == "localhost" || host.endsWith(".localhost")) return false;
    const QHostAddress address(host);
    if (address.isNull()) return true;
    const auto within = [&](const char* network) { return address.isInSubnet(QHostAddress::parseSubnet(network)); };
    if (address.protocol() == QAbstractSocket::IPv6Protocol && !within("2000::/3")) return false;
    return std::ranges::none_of(SPECIAL_NETWORKS, within);
}

// Empty when a text without a scheme does not begin with a plain host name.
QString with_scheme(const QString& text) {
    if (text.contains("://")) return text;
    const QString host = text.section('/', 0, 0);
    return text.contains('\\') || host.contains(':') || !host.contains('.') ? "" : "https://" + text;
}

}  // namespace

QString normalize_oem_url(const QString& value) {
    static const QRegularExpression shape = regex(R"(\A((?i:https?)://[^/?#@]+)([^?#]*)(?:\?([^#]*))?(?:#(.*))?\z)");
    const QString text = trim(value);
    const QRegularExpressionMatch parts = shape.match(with_scheme(text));
    if (!parts.hasMatch() || contains_any(text, {"\r", "\n", "\t"})) return {};

    QUrl origin(parts.captured(1), QUrl::StrictMode);
    const QString host = origin.host(QUrl::FullyEncoded);
    if (!origin.isValid() || !is_public_host(trim_right(host, "."))) return {};
    if (host == QUrl(HEADQUARTERS_WEBSITE_URL).host() || host.endsWith(AGENT_WEBSITE_SUFFIX)) origin.setScheme("https");

    QString address = origin.toString(QUrl::FullyEncoded) + first_non_empty({parts.captured(2), "/"});
    if (parts.capturedLength(3) > 0) address += '?' + parts.captured(3);
    if (parts.capturedLength(4) > 0) address += '#' + parts.captured(4);
    return address;
}

QString resolve_oem_website_url(const QString& member_url, const QString& cached_url) {
    return first_non_empty({normalize_oem_url(member_url), normalize_oem_url(cached_url), HEADQUARTERS_WEBSITE_URL});
}

QString current_oem_website_url(const MemberAuth& member, const MemberStore& store) {
    return resolve_oem_website_url(member.oem_url,
                                   store.cached_oem_website(member.username).value_or(OemWebsite{}).oem_url);
}

bool open_external_website(Prompts& prompts, const QString& address, const QString& action_name) {
    const QString url = normalize_oem_url(address);
    if (url.isEmpty()) {
        prompts.warning(action_name, "官网地址无效或使用了不允许的协议。仅允许安全的 http/https 官网地址。");
        return false;
    }
    try {
        prompts.open_with_shell(url);
        return true;
    } catch (const IoError&) {
        prompts.warning(action_name, "系统未能打开浏览器，请稍后重试：\n" + url);
        return false;
    }
}

}  // namespace vantelo::shell
