// Streaming SHA-256 and SHA-1. Results are lower-case hexadecimal.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "base/stop_token.h"

namespace vantelo::platform {

class Digest {
public:
    enum class Algorithm { Sha256, Sha1 };

    explicit Digest(Algorithm algorithm = Algorithm::Sha256);
    ~Digest();

    void add(const char* data, size_t size);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    // Ends the digest; nothing can be added afterwards.
    QString finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

QString sha256_hex(const QByteArray& bytes);
QString sha1_hex(const QByteArray& bytes);
// Throws IoError, and StoppedError on a stop.
QString sha256_of_file(const QString& path, const StopToken& stop = {});

}  // namespace vantelo::platform
