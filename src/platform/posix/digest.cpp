#include "platform/digest.h"

#include <openssl/evp.h>

#include "base/error.h"

namespace vantelo::platform {
namespace {

void check(int result) {
    if (result != 1) throw RuntimeError("无法计算摘要。");
}

}  // namespace

struct Digest::Context {
    ~Context() { EVP_MD_CTX_free(handle); }
    EVP_MD_CTX* handle = EVP_MD_CTX_new();
};

Digest::Digest(Algorithm algorithm) : context_(std::make_unique<Context>()) {
    check(EVP_DigestInit_ex(context_->handle, algorithm == Algorithm::Sha1 ? EVP_sha1() : EVP_sha256(), nullptr));
}

Digest::~Digest() = default;

void Digest::add(const char* data, size_t size) {
    check(EVP_DigestUpdate(context_->handle, data, size));
}

QString Digest::finish() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    check(EVP_DigestFinal_ex(context_->handle, bytes, &size));
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(size)).toHex();
}

}  // namespace vantelo::platform
