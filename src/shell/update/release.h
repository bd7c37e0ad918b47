// Chooses, from the update feed, the package that leads on from the installed build.
#pragma once

#include <optional>

#include "shell/update/update_config.h"

namespace vantelo::shell {

struct InstalledVersion {
    QString text;
    int code = 0;
};

struct ReleasePackage {
    QString url;
    // Lower case.
    QString sha256;
    // 0 when the feed does not say.
    qint64 size = 0;
};

struct Release {
    QString version;
    int version_code = 0;
    QString notes;
    ReleasePackage package;
    // The package fits any installed build.
    bool universal = false;
    // The universal package of the same build, for when the delta does not fit the installed files.
    std::optional<ReleasePackage> fallback;
};

// Nothing when the installed build is the newest. Throws UpdateError.
std::optional<Release> choose_release(const Json& feed, const UpdateConfig& config, const InstalledVersion& installed);

}  // namespace vantelo::shell
