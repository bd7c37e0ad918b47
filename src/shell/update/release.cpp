#include "shell/update/release.h"

#include "base/text.h"

namespace vantelo::shell {
namespace {

constexpr int SHA256_LENGTH = 64;

int target_of(const Json& entry) {
    return to_int(member(entry, "targetVersionCode"));
}

ReleasePackage package_of(const Json& entry, const UpdateConfig& config) {
    const ReleasePackage package{.url = trim(to_text(member(entry, "url"))),
                                 .sha256 = trim(to_text(member(entry, "sha256"))).toLower(),
                                 .size = to_integer(member(entry, "size")).value_or(0)};
    config.validate_url(package.url);
    return package;
}

}  // namespace

std::optional<Release> choose_release(const Json& feed, const UpdateConfig& config, const InstalledVersion& installed) {
    if (member(feed, "format") != "tamor-update-feed-v1") throw UpdateError("服务器版本清单格式不受支持。");
    if (to_text(member(feed, "product")) != config.product) throw UpdateError("服务器版本清单与当前软件不匹配。");
    const Json& latest = member(feed, "latest");
    const int latest_code = to_int(member(latest, "versionCode"));
    const QString latest_version = first_non_empty({to_text(member(latest, "version")), QString::number(latest_code)});
    if (latest_code <= installed.code) return std::nullopt;

    // The shortest road to the latest build; failing that, a step to a build in between.
    const Json& direct = member(member(feed, "deltas"), QString::number(installed.code));
    const Json& universal = member(feed, "universal");
    const bool use_universal = target_of(direct) != latest_code && target_of(universal) == latest_code;
    const Json& chosen = use_universal ? universal : direct;
    if (!chosen.is_object()) {
        throw UpdateError(
            fmt("发现 {}，但服务器没有提供适用于当前版本 {} 的差分包或跨版本更新包。", latest_version, installed.text));
    }
    const int target = target_of(chosen);
    if (target <= installed.code || target > latest_code) throw UpdateError("差分包目标版本不在有效升级链中。");

    Release release{.version = first_non_empty({to_text(member(chosen, "targetVersion")),
                                                target == latest_code ? latest_version : QString::number(target)}),
                    .version_code = target,
                    .notes = first_non_empty({to_text(member(chosen, "notes")), to_text(member(latest, "notes"))}),
                    .package = package_of(chosen, config),
                    .universal = use_universal};
    if (release.package.sha256.size() != SHA256_LENGTH) throw UpdateError("差分包缺少有效的 SHA256。");
    if (!use_universal && target_of(universal) == target) {
        const ReleasePackage fallback = package_of(universal, config);
        if (fallback.sha256.size() == SHA256_LENGTH) release.fallback = fallback;
    }
    return release;
}

}  // namespace vantelo::shell
