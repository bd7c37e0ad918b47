// Where the program's own files and the user's data are. On a normal start both lie in one folder.
#pragma once

#include <QString>

#include "base/path.h"

namespace vantelo::shell {

struct AppPaths {
    // The installation folder.
    QString app_dir;
    QString user_data_root;

    QString assets_dir() const { return join_path(app_dir, "assets"); }
    // The read-only originals of the assets, the update program among them.
    QString resource_assets_dir() const { return join_path(app_dir, "resources", "assets"); }
    QString brand_image() const { return join_path(assets_dir(), "brand.png"); }
    QString app_icon() const { return join_path(assets_dir(), "app_icon.ico"); }
    QString config_template() const { return join_path(assets_dir(), "config.json"); }
    QString update_config_file() const { return join_path(assets_dir(), "update_config.json"); }
    QString update_cache_dir() const { return join_path(assets_dir(), "update_cache"); }

    QString user_data_assets_dir() const { return join_path(user_data_root, "assets"); }
    QString config_file() const { return join_path(user_data_assets_dir(), "config.json"); }
    QString runtime_log_file() const { return join_path(user_data_assets_dir(), "运行日志.txt"); }
    QString crash_log_dir() const { return join_path(user_data_assets_dir(), "崩溃记录"); }
};

}  // namespace vantelo::shell
