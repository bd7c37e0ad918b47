// A patch from an update package, applied to a fixed old file.
#include <QFile>
#include <cstdlib>

#include "support/input_file.h"
#include "updater/bsdiff.h"

using namespace vantelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t OLD[] = "The old content of a file that an update patches.\n";
    const QString old_file = fuzz::write_input("old", OLD, sizeof OLD - 1);
    const QString patch = fuzz::write_input("patch", data, size);
    const QString new_file = old_file + ".new";
    try {
        updater::apply_bsdiff(old_file, patch, new_file);
    } catch (const std::exception&) {
        if (QFile::exists(new_file)) std::abort();  // a failed patch leaves nothing behind
    }
    QFile::remove(new_file);
    return 0;
}
