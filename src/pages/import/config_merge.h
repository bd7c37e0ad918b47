// The configuration document after an import. Wherever both installations have a value, the current one stays.
#pragma once

#include "pages/import/legacy_installation.h"

namespace vantelo::pages {

struct Arrivals {
    // The data root that they arrive in.
    QString root;
    // The rows as they are to be stored.
    Json accounts = Json::array();
    // The source's workbooks that now lie in the data root, by file name.
    QStringList workbooks;
    bool publish_records = false;
};

struct MergedConfig {
    Json document;
    // Accounts that joined a group whose network here is another than they had.
    QStringList changed_networks;
};

MergedConfig merge_config(const Json& source, const Json& current, const Arrivals& arrivals);

// A row whose profile folder is there.
bool has_profile_folder(const Json& row);

}  // namespace vantelo::pages
