// Addresses of outside services and paths of outside tools, from the optional file "endpoints.json".
#pragma once

#include <QString>

namespace vantelo {

// Each field is the key of the same name. Addresses carry no final "/".
struct Endpoints {
    QString creator_base_url = "https://creator.douyin.com";
    QString douyin_base_url = "https://www.douyin.com";
    QString cloud_base_url = "https://cloud.vantelo.invalid/prod-api/apis";
    QString statistics_base_url = "https://statistics.vantelo.invalid";
    // Both answer "?format=json" with the caller's public address; the first also over IPv6.
    QString ip_echo_url = "https://api64.ipify.org";
    QString ipv4_echo_url = "https://api.ipify.org";
    QString ip_location_base_url = "https://ipwho.is";
    // Empty: look in the usual places.
    QString chrome_path;
    QString ffmpeg_path;
    // A PEM file with one more trusted certificate authority.
    QString ca_file;

    // The defaults, overlaid by "endpoints.json" in `assets_dir` when it exists. An empty value keeps the default.
    // Throws ValueError naming the file and the key.
    static Endpoints load(const QString& assets_dir);
};

}  // namespace vantelo
