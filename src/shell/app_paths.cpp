#include "shell/app_paths.h"

#include <QFileInfo>

namespace vantelo::shell {

QString AppPaths::runtime_asset_path(const QString& name) const {
    const QString installed = join_path(assets_dir(), name);
    const QString original = join_path(resource_assets_dir(), name);
    return !QFileInfo::exists(installed) && QFileInfo::exists(original) ? original : installed;
}

}  // namespace vantelo::shell
