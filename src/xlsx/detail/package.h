// The XML parts inside an xlsx file, and the relationships that lead from one to the next.
#pragma once

#include <functional>
#include <set>

#include "xlsx/detail/xml.h"
#include "xlsx/detail/zip_archive.h"

namespace vantelo::xlsx::detail {

// How every part is parsed: a text of blanks alone, as in a cell that holds a space, is kept.
inline constexpr unsigned PART_PARSE_OPTIONS = pugi::parse_default | pugi::parse_ws_pcdata_single;

// A part is named by its path in the archive; the package itself by an empty name. Everything throws FormatError.
class Package {
public:
    // `inspect` sees the text of each part before it is parsed, and may refuse it by throwing.
    using Inspector = std::function<void(const QString& part, const QByteArray& text)>;
    explicit Package(QByteArray file, Inspector inspect = {})
        : archive_(std::move(file)), inspect_(std::move(inspect)) {}

    // The root element, parsed on first use. Only parts that were marked as changed are written anew.
    Node root(const QString& part);
    void mark_changed(const QString& part) { changed_.insert(part); }
    // For a part that the caller unpacks and parses itself, neither inspected nor kept: the caller bounds what it
    // claims.
    const ZipArchive& archive() const { return archive_; }

    // The part that `owner` refers to, by the last word of the relationship's type or by its id; empty when none.
    QString related_part(const QString& owner, const QString& type);
    QString part_with_id(const QString& owner, const char* id);
    void remove_related_part(const QString& owner, const QString& type);

    // `deflated` holds parts that their owners wrote and deflated themselves.
    QByteArray to_bytes(const DeflatedChanges& deflated = {}) const;

private:
    struct Part {
        // The document points into the text.
        QByteArray text;
        pugi::xml_document document;
    };

    Node relationships(const QString& owner);
    Node relationship(const QString& owner, const QString& type);

    ZipArchive archive_;
    Inspector inspect_;
    std::map<QString, std::unique_ptr<Part>> parts_;
    std::set<QString> changed_;
    std::set<QString> removed_;
};

}  // namespace vantelo::xlsx::detail
