// The user's own data protection (DPAPI): the system keeps the key with the Windows account.
#include "platform/secrets.h"

// Before the headers that build on its types.
#include <windows.h>

#include <dpapi.h>

#include "base/error.h"
#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

DATA_BLOB blob_of(const QByteArray& bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()))};
}

// Takes over the memory that DPAPI returned.
QByteArray take(DATA_BLOB& blob, const char* missing) {
    if (!blob.pbData) throw RuntimeError(missing);
    const QByteArray bytes(reinterpret_cast<const char*>(blob.pbData), static_cast<int>(blob.cbData));
    ::LocalFree(blob.pbData);
    return bytes;
}

}  // namespace

QByteArray seal_secret(const QByteArray& plain) {
    DATA_BLOB input = blob_of(plain);
    DATA_BLOB output{};
    if (!::CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output)) {
        throw RuntimeError(windows::system_message(::GetLastError()));
    }
    return take(output, "Windows 数据保护没有返回加密结果。");
}

QByteArray open_secret(const QByteArray& sealed) {
    DATA_BLOB input = blob_of(sealed);
    DATA_BLOB output{};
    if (!::CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output)) {
        throw RuntimeError(windows::system_message(::GetLastError()));
    }
    return take(output, "Windows 数据保护没有返回解密结果。");
}

}  // namespace vantelo::platform
