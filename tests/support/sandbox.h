// Keeps a test or benchmark program, and all that it starts, away from the user's own files and screen.
#pragma once

#include "support/temp_dir.h"

namespace vantelo::test {

// Made once, at the start of `main`.
class Sandbox {
public:
    Sandbox();

private:
    TempDir home_;
};

}  // namespace vantelo::test
