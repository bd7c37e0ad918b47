#include "shell/app_identity.h"

namespace vantelo::shell {

// Alone in its file, so that the update tests can link a newer build by defining it themselves.
const int APP_VERSION_CODE = 3007100;

}  // namespace vantelo::shell
