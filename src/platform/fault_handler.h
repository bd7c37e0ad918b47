// The last words of a process that dies of a native fault.
#pragma once

#include <QString>

namespace vantelo::platform {

// From now on an access violation, illegal instruction, floating-point fault or abort of any thread appends its kind
// and the stacks of all threads to the file; the process then dies as it would have. Throws IoError.
void install_fault_handler(const QString& log_path);

}  // namespace vantelo::platform
