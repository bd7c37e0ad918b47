#include "base/endpoints.h"

#include <QFile>

#include "base/error.h"
#include "base/json.h"
#include "base/path.h"
#include "base/text.h"

namespace vantelo {
namespace {

constexpr std::pair<const char*, QString Endpoints::*> FIELDS[] = {
    {"creator_base_url", &Endpoints::creator_base_url},
    {"douyin_base_url", &Endpoints::douyin_base_url},
    {"cloud_base_url", &Endpoints::cloud_base_url},
    {"ip_echo_url", &Endpoints::ip_echo_url},
    {"ipv4_echo_url", &Endpoints::ipv4_echo_url},
    {"ip_location_base_url", &Endpoints::ip_location_base_url},
    {"statistics_base_url", &Endpoints::statistics_base_url},
    {"chrome_path", &Endpoints::chrome_path},
    {"ffmpeg_path", &Endpoints::ffmpeg_path},
    {"ca_file", &Endpoints::ca_file},
};

Json read_document(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ValueError(fmt("无法读取地址配置 {}：{}", path, file.errorString()));
    auto document = try_parse_json(file.readAll());
    if (!document || !document->is_object()) throw ValueError(fmt("地址配置 {} 不是有效的 JSON 对象。", path));
    return std::move(*document);
}

}  // namespace

Endpoints Endpoints::load(const QString& assets_dir) {
    Endpoints endpoints;
    const QString path = join_path(assets_dir, "endpoints.json");
    if (!QFile::exists(path)) return endpoints;

    const Json document = read_document(path);
    for (const auto& [key, field] : FIELDS) {
        const Json& value = member(document, key);
        if (!value.is_null() && !value.is_string())
            throw ValueError(fmt("地址配置 {} 中的 {} 必须是文本。", path, key));
        QString text = trim(to_text(value));
        if (std::string_view(key).ends_with("_base_url")) text = trim_right(text, "/");
        if (!text.isEmpty()) endpoints.*field = text;
    }
    return endpoints;
}

}  // namespace vantelo
