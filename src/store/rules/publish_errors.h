// The failures of publishing that callers tell apart by kind.
#pragma once

#include "base/error.h"

namespace vantelo {

// The creator centre demands a new login.
struct CreatorLoginRequired : RuntimeError {
    using RuntimeError::RuntimeError;
};
// The page or its control connection can no longer be trusted.
struct BrowserConnectionLost : RuntimeError {
    using RuntimeError::RuntimeError;
};
// The row's own media file cannot be uploaded; the message names the file and why.
struct UnusableMedia : ValueError {
    using ValueError::ValueError;
};
// The run was stopped while cloud material was being downloaded.
struct CloudDownloadStopped : RuntimeError {
    using RuntimeError::RuntimeError;
};

}  // namespace vantelo
