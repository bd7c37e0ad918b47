// Windows' own hashing (CNG) in place of a library.
#include "platform/digest.h"

// Before the headers that build on its types.
#include <windows.h>

#include <bcrypt.h>

#include "base/error.h"

namespace vantelo::platform {
namespace {

void check(NTSTATUS status) {
    if (!BCRYPT_SUCCESS(status)) throw RuntimeError("无法计算摘要。");
}

// Opened once per algorithm; a provider serves any number of threads.
BCRYPT_ALG_HANDLE provider(Digest::Algorithm algorithm) {
    static const auto open = [](const wchar_t* name) {
        BCRYPT_ALG_HANDLE handle = nullptr;
        return BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&handle, name, nullptr, 0)) ? handle : nullptr;
    };
    static const BCRYPT_ALG_HANDLE sha256 = open(BCRYPT_SHA256_ALGORITHM);
    static const BCRYPT_ALG_HANDLE sha1 = open(BCRYPT_SHA1_ALGORITHM);
    const BCRYPT_ALG_HANDLE handle = algorithm == Digest::Algorithm::Sha1 ? sha1 : sha256;
    if (!handle) throw RuntimeError("无法计算摘要。");
    return handle;
}

}  // namespace

struct Digest::Context {
    ~Context() {
        if (handle) ::BCryptDestroyHash(handle);
    }
    BCRYPT_HASH_HANDLE handle = nullptr;
    ULONG size = 0;
};

Digest::Digest(Algorithm algorithm) : context_(std::make_unique<Context>()) {
    const BCRYPT_ALG_HANDLE algorithm_handle = provider(algorithm);
    ULONG written = 0;
    check(::BCryptGetProperty(algorithm_handle, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&context_->size),
                              sizeof context_->size, &written, 0));
    check(::BCryptCreateHash(algorithm_handle, &context_->handle, nullptr, 0, nullptr, 0, 0));
}

Digest::~Digest() = default;

void Digest::add(const char* data, size_t size) {
    // The call takes at most 4 GB at a time.
    for (size_t done = 0; done < size;) {
        const auto piece = static_cast<ULONG>(std::min<size_t>(size - done, 1u << 30));
        check(::BCryptHashData(context_->handle, reinterpret_cast<PUCHAR>(const_cast<char*>(data + done)), piece, 0));
        done += piece;
    }
}

QString Digest::finish() {
    QByteArray bytes(static_cast<int>(context_->size), '\0');
    check(::BCryptFinishHash(context_->handle, reinterpret_cast<PUCHAR>(bytes.data()), context_->size, 0));
    return bytes.toHex();
}

}  // namespace vantelo::platform
