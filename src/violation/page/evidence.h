// The screenshot that is kept of a work before it is deleted.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

// A name that can only be one ordinary folder, on Windows too.
QString evidence_folder_name(const QString& account_name);

// The path of the picture, or empty when the screenshot failed. Throws IoError when its folder cannot be made.
QString save_evidence(const ManagePage& list, const QString& data_root, const ViolationRecord& record);

}  // namespace vantelo::violation
