// The stored form of passwords, cookies, keys and tokens: "dpapi:" and the base64 of the sealed text.
#pragma once

#include <QString>

namespace vantelo {

// Both leave the empty text as it is, and throw RuntimeError. Plain text is never accepted as a protected value.
QString protect_local_secret(const QString& secret);
QString unprotect_local_secret(const QString& stored);

}  // namespace vantelo
