// Builds and verifies every new file in a folder of its own, before anything in the installation changes.
#pragma once

#include <QTemporaryDir>

#include "updater/manifest.h"
#include "updater/report.h"

namespace vantelo::updater {

// A fresh folder under ".tmu" of the installation, removed with the object.
class Staging {
public:
    explicit Staging(const QString& install_dir);
    ~Staging();

    // Where the package is extracted.
    QString folder() const { return folder_.path(); }
    QString staged(const QString& relative) const { return folder_.filePath("staged/" + relative); }

    // Throws UpdateApplyError.
    void build(const std::vector<FileEntry>& files, const ProgressCallback& progress) const;

private:
    void build_file(const FileEntry& file) const;
    void patch_file(const FileEntry& file) const;

    QString install_dir_;
    QTemporaryDir folder_;
};

}  // namespace vantelo::updater
