// A zip archive in memory.
#pragma once

#include <QByteArray>
#include <QString>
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
    // The bytes of a changed copy. The other entries are copied without being unpacked.
    QByteArray changed(const ZipChanges& changes, const DeflatedChanges& deflated = {}) const;

private:
    QByteArray bytes_;
    std::shared_ptr<zip> archive_;
};

}  // namespace vantelo::xlsx::detail
