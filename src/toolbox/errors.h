// How the processing of one file ends early.
#pragma once

#include "base/error.h"

namespace vantelo::toolbox {

struct MediaToolboxError : RuntimeError {
    using RuntimeError::RuntimeError;
};

struct MediaToolboxCancelled : MediaToolboxError {
    MediaToolboxCancelled() : MediaToolboxError("任务已停止") {}
};

}  // namespace vantelo::toolbox
