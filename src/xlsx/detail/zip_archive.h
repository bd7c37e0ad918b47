// A zip archive in memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "xlsx/detail/deflate.h"

struct zip;

namespace vantelo::xlsx::detail {

// By entry name: the new content, or nothing to remove the entry.
using ZipChanges = std::map<QString, std::optional<QByteArray>>;
// By entry name: content that its writer has deflated already, stored as it stands.
using DeflatedChanges = std::map<QString, DeflatedContent>;

// Entry names are case-blind. Everything throws FormatError.
class ZipArchive {
public:
    // No bytes make an archive without entries.
    explicit ZipArchive(QByteArray bytes);

    bool contains(const QString& name) const;
    // Refuses an entry that unpacks to more than `size_limit`, whatever size it declares.
    QByteArray read(const QString& name, qint64 size_limit) const;
    // The size that an entry declares, no more than deflating can have shrunk it to; 0 when it declares none.
    qint64 declared_size(const QString& name) const;
    // A deflated entry as it is inflated, for a caller that checks its checksum itself, in pieces while the rest is
    // inflated: the size, -1 when it was not inflated, and the checksum that the entry declares.
    struct Inflated {
        qint64 size = -1;
        quint32 crc = 0;
    };
    // Inflates an entry into `buffer`, telling `arrived` how many bytes have come after each piece, so that the
    // caller can use them while the rest is inflated; it returns false to stop. Nothing is inflated from an entry
    // that is stored, encrypted or packed otherwise, nor past `capacity` bytes.
    Inflated inflate_into(const QString& name, char* buffer, qint64 capacity,
                          const std::function<bool(qint64 arrived)>& arrived) const;
    // The bytes of a changed copy. The other entries are copied without being unpacked.
    QByteArray changed(const ZipChanges& changes, const DeflatedChanges& deflated = {}) const;

private:
    // Throws FormatError when there is no such entry.
    std::int64_t located(const QString& name) const;

    QByteArray bytes_;
    std::shared_ptr<zip> archive_;
};

}  // namespace vantelo::xlsx::detail
