// Finds the accounts of an older installation, whatever its layout. Nothing here changes a file.
#pragma once

#include <set>
#include <vector>

#include "base/json.h"

namespace vantelo::pages {

// A row as the configuration stores it. Rows of newer layouts keep all their fields.
struct DetectedAccount {
    Json row;
    // It came without a port, and any free one will do.
    bool inferred_port = false;

    QString name() const { return to_text(member(row, "name")); }
    // Resolved; it need not exist.
    QString profile() const { return to_text(member(row, "profile_dir")); }
};

struct LegacyInstallation {
    QString root;
    // "V2.1.4", "V3" or both.
    QString kind;
    // The first that is readable; empty without one.
    Json document = Json::object();
    std::vector<DetectedAccount> accounts;
};

// `folder` is the installation or one of its own folders. Throws ValueError when it holds neither a document nor a
// profile.
LegacyInstallation read_legacy_payload(const QString& folder);

struct LegacySummary {
    int complete_profiles = 0;
    // Of the complete ones: those outside "账号文件夹", and those that the installation's own account list lacks.
    int legacy_profiles = 0;
    int recoverable_profiles = 0;
};
LegacySummary inspect_legacy_installation(const LegacyInstallation& installation);

// Only such a profile carries a login.
bool profile_is_complete(const QString& profile);
void assign_missing_ports(std::vector<DetectedAccount>& accounts, std::set<int> reserved);

// Equal for two names of one account.
QString name_key(const QString& name);
// Null, or an empty text, list or map. Zero and false are values.
bool is_blank(const Json& value);
// An empty object when the file is missing or holds none.
Json read_document(const QString& path);

}  // namespace vantelo::pages
