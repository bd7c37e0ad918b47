// Makes update packages as a release tool would, with Debian's bsdiff and Python's zip writer.
#pragma once

#include <QStringList>

#include "base/json.h"
#include "support/temp_dir.h"

namespace vantelo::test {

class UpdatePackage {
public:
    UpdatePackage(int base_code, int target_code);

    // Each adds a payload and its entry of the manifest, and returns the entry.
    Json& replace(const QString& path, const QByteArray& content, bool executable = false);
    Json& patch(const QString& path, const QByteArray& old_content, const QByteArray& new_content);
    // An entry of the archive under any name, with a Unix mode.
    void add_raw(const QString& name, const QByteArray& content, int mode = 0100644);

    // Returns `path`.
    QString write(const QString& path) const;

    Json manifest;

private:
    TempDir work_;
    Json entries_ = Json::array();
};

QByteArray make_patch(const QByteArray& old_content, const QByteArray& new_content);

}  // namespace vantelo::test
