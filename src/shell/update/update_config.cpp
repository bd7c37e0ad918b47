#include "shell/update/update_config.h"

#include <QUrl>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::shell {
namespace {

Json read_or_create(const QString& path) {
    try {
        if (QFile::exists(path)) return parse_json(platform::read_file(path));
        platform::make_directories(parent_path(path));
        platform::write_file_atomically(path, dump_json(default_update_config(), 2));
        return Json::object();
    } catch (const Error& error) {
        throw UpdateError("更新配置读取失败：" + error.message());
    }
}

QStringList distinct_trimmed(QStringList texts) {
    for (QString& text : texts) text = trim(text);
    texts.removeAll({});
    texts.removeDuplicates();
    return texts;
}

}  // namespace

void UpdateConfig::validate_url(const QString& url) const {
    const QUrl address(url);
    if (address.scheme() != "https") throw UpdateError("更新地址必须使用 HTTPS。");
    if (!allowed_hosts.isEmpty() && !allowed_hosts.contains(address.host()))
        throw UpdateError("更新地址不属于允许的腾讯云/CDN 域名。");
}

Json default_update_config() {
    const QString primary = "https://updates.vantelo.invalid/downloads/douyin/updates/latest.json";
    const QString backup = "https://backup.vantelo.invalid/emergency/douyin/latest.json";
    return {{"enabled", true},
            {"product", "vantelo"},
            {"feed_url", primary},
            {"feed_urls", QStringList{primary, backup}},
            {"allowed_hosts", QStringList{QUrl(primary).host(), QUrl(backup).host()}},
            {"strict_delta_only", true},
            {"auto_check", true}};
}

UpdateConfig ensure_update_config(const QString& path) {
    const Json saved = read_or_create(path);
    if (!saved.is_object()) throw UpdateError("更新配置格式错误。");
    Json merged = default_update_config();
    merged.update(saved);

    // One host written without its list must not come to mean "every host".
    const Json& hosts = merged["allowed_hosts"];
    QStringList allowed = hosts.is_array() ? to_texts(hosts) : QStringList{to_text(hosts)};
    for (QString& host : allowed) host = host.toLower();
    return {.enabled = is_truthy(member(merged, "enabled")),
            .auto_check = is_truthy(member(merged, "auto_check")),
            .product = to_text(member(merged, "product")),
            .feed_urls = distinct_trimmed(QStringList{to_text(member(merged, "feed_url"))} +
                                          to_texts(member(merged, "feed_urls"))),
            .allowed_hosts = distinct_trimmed(allowed)};
}

}  // namespace vantelo::shell
