#include "support/sandbox.h"

#include "platform/system.h"

namespace vantelo::test {

Sandbox::Sandbox() {
    platform::prepare_process();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        platform::set_environment_variable(name, home_.path());
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("TAMOR_USER_DATA_DIR");
}

}  // namespace vantelo::test
