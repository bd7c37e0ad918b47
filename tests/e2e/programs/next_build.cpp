// The program as its next release would be: the same code under a higher version code.
#include "app/main.cpp"
#include "shell/app_identity.h"

const int vantelo::shell::APP_VERSION_CODE = 3007101;
