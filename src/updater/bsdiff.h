// Applies a BSDIFF40 patch. Its blocks are streamed, so no number in a patch decides how much memory is taken.
#pragma once

#include <QString>

namespace vantelo::updater {

// Throws UpdateApplyError for a malformed patch and SystemError otherwise; `new_file` is then not left behind.
void apply_bsdiff(const QString& old_file, const QString& patch_file, const QString& new_file);

}  // namespace vantelo::updater
