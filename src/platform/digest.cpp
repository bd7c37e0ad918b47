#include "platform/digest.h"

#include "platform/files.h"

namespace vantelo::platform {
namespace {

QString digest_of(Digest::Algorithm algorithm, const QByteArray& bytes) {
    Digest digest(algorithm);
    digest.add(bytes);
    return digest.finish();
}

}  // namespace

QString sha256_hex(const QByteArray& bytes) {
    return digest_of(Digest::Algorithm::Sha256, bytes);
}

QString sha1_hex(const QByteArray& bytes) {
    return digest_of(Digest::Algorithm::Sha1, bytes);
}

QString sha256_of_file(const QString& path, const StopToken& stop) {
    Digest digest;
    read_file_in_chunks(path, [&](const char* data, size_t size) {
        stop.throw_if_stopped();
        digest.add(data, size);
    });
    return digest.finish();
}

}  // namespace vantelo::platform
