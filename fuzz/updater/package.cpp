// The zip archive of an update: its version, and its extraction, which must stay inside its target folder.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdlib>

#include "support/input_file.h"
#include "updater/package.h"

using namespace vantelo;

namespace {

// The extraction goes two levels down, so that anything that climbs out still lands in the scratch folder.
const QString& target() {
    static const QString path = QDir(fuzz::scratch_folder()).filePath("outside/installation");
    return path;
}

void require_nothing_outside() {
    QDirIterator entries(fuzz::scratch_folder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString name = QFileInfo(path).fileName();
        if (path.startsWith(target() + '/') || path == target() || name == "update.zip") continue;
        if (path == QFileInfo(target()).path()) continue;
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::clear_scratch();
    QDir().mkpath(target());
    const QString package = fuzz::write_input("update.zip", data, size);
    try {
        (void)updater::package_target_version_code(package);
    } catch (const std::exception&) {
    }
    try {
        updater::safe_extract(package, target(), updater::Milliseconds(0));
    } catch (const std::exception&) {
    }
    require_nothing_outside();
    return 0;
}
