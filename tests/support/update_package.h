// Makes update packages as a release tool would, with libzip and patches by Debian's bsdiff.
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
    // `patch` turns `old_content` into `new_content`. Without one, Debian's bsdiff makes it, on Linux only.
    Json& patch(const QString& path, const QByteArray& old_content, const QByteArray& new_content,
                const QByteArray& patch);
    Json& patch(const QString& path, const QByteArray& old_content, const QByteArray& new_content);
    // An entry of the archive under any name, with a Unix mode.
    void add_raw(const QString& name, const QByteArray& content, int mode = 0100644);

    // Returns `path`.
    QString write(const QString& path) const;

    Json manifest;

private:
    struct Entry {
        QString name;
        // Contents wait on disk: a package for the figures holds hundreds of megabytes.
        QString source;
        int mode = 0;
    };
    TempDir work_;
    std::vector<Entry> entries_;
};

// By Debian's bsdiff, which only Linux has.
QByteArray make_patch(const QByteArray& old_content, const QByteArray& new_content);

// The path of a file that tests/updater/make_patches wrote while the tests were built: Debian's bsdiff and Python
// are programs of Linux, which the Windows tests under Wine cannot start.
QString bsdiff_fixture(const QString& name);

}  // namespace vantelo::test
