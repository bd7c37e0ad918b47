// Encrypts secrets so that only the current user of this machine can read them back. It never prompts.
#pragma once

#include <QByteArray>

namespace vantelo::platform {

// Both throw Error; opening fails for bytes that were altered or sealed for somebody else.
QByteArray seal_secret(const QByteArray& plain);
QByteArray open_secret(const QByteArray& sealed);

}  // namespace vantelo::platform
