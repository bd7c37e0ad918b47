// The look of the whole application: style sheet, icon and Chinese standard texts.
#pragma once

#include "shell/app_paths.h"

namespace vantelo::shell {

// Once, after the QApplication is made and before the first window.
void apply_appearance(const AppPaths& paths);

}  // namespace vantelo::shell
