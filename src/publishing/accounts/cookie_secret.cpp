#include "publishing/accounts/cookie_secret.h"

#include "base/error.h"
#include "store/protected_secret.h"

namespace vantelo::publishing {

QString protect_cookies(const Json& cookies) {
    return protect_local_secret(QString::fromUtf8(dump_json(cookies)));
}

Json unprotect_cookies(const QString& cookie_secret) {
    // A parser's message would quote the cookies.
    auto cookies = try_parse_json(unprotect_local_secret(cookie_secret).toUtf8());
    if (!cookies || !cookies->is_array()) throw ValueError("Cookie 备份格式无效");
    return std::move(*cookies);
}

}  // namespace vantelo::publishing
