// The list of changes in an update package, and the rule that keeps user data out of its reach.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace vantelo::updater {

// The path with "/" between its parts. Throws UpdateApplyError for one that is unsafe or names user data.
QString safe_relative(const QString& value);
// As messages show a relative path.
QString shown(const QString& relative);

struct FileEntry {
    QString path;
    QString sha256;
    // In the package: the whole file, or a patch for `base_path`.
    QString payload;
    bool is_patch = false;
    QString base_path;
    // Empty: not compared.
    QString base_sha256;
};

// Every path has passed safe_relative.
struct Manifest {
    std::vector<FileEntry> files;
    QStringList deletions;
    QString launch_path;
};

// Both take the bytes of "manifest.json" and throw UpdateApplyError.
int manifest_target_version_code(const QByteArray& json);
Manifest accept_manifest(const QByteArray& json, int current_code);

}  // namespace vantelo::updater
