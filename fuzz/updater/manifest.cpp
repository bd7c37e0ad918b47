// The manifest of an update package.
#include <QByteArray>
#include <cstdlib>

#include "updater/manifest.h"

using namespace vantelo::updater;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        (void)manifest_target_version_code(json);
    } catch (const std::exception&) {
    }
    try {
        const Manifest manifest = accept_manifest(json, 1);
        // Every path it lets through is already safe.
        for (const FileEntry& entry : manifest.files) {
            if (safe_relative(entry.path) != entry.path) std::abort();
            if (entry.is_patch && safe_relative(entry.base_path) != entry.base_path) std::abort();
        }
        for (const QString& path : manifest.deletions)
            if (safe_relative(path) != path) std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
