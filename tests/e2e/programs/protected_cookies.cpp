// usage: protected_cookies COOKIES SECRET
//        protected_cookies --text TEXT SECRET
// Writes to the file SECRET the account field cookie_secret for the cookie list (JSON) in the file COOKIES, or the
// protected form of the text in the file TEXT (a proxy's password_secret), by this build's own means: under Wine,
// DPAPI. For the installations of the Windows build.
#include <QFile>

#include "platform/files.h"
#include "platform/system.h"
#include "publishing/accounts/cookie_secret.h"
#include "store/protected_secret.h"

int main() {
    using namespace vantelo;
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    if (arguments.size() == 4 && arguments[1] == "--text") {
        platform::write_file(arguments[3],
                             protect_local_secret(QString::fromUtf8(platform::read_file(arguments[2]))).toUtf8());
        return 0;
    }
    if (arguments.size() != 3) return 2;
    platform::write_file(arguments[2],
                         publishing::protect_cookies(parse_json(platform::read_file(arguments[1]))).toUtf8());
    return 0;
}
