// The stored form of an account's cookie backup: the browser's whole cookie list as protected JSON.
#pragma once

#include "base/json.h"

namespace vantelo::publishing {

// For Account::cookie_secret, and back. Both throw Error.
QString protect_cookies(const Json& cookies);
Json unprotect_cookies(const QString& cookie_secret);

}  // namespace vantelo::publishing
