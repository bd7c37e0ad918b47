#include "xlsx/detail/package.h"

#include <QDir>
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "xlsx/cell.h"

namespace vantelo::xlsx::detail {
namespace {

// They bound the memory that a hostile file can claim, and leave room for 100,000 full rows of 18 columns.
constexpr qint64 MAX_PART_BYTES = 160 << 20;
constexpr qint64 MAX_TAGS_AND_ATTRIBUTES = 18'000'000;

const QString CONTENT_TYPES = "[Content_Types].xml";

// Tags and attributes, counted by their "<" and "=", eight bytes at a time.
qint64 markup_count(const QByteArray& text) {
    constexpr std::uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;
    const auto bytes_equal_to = [](std::uint64_t word, unsigned char byte) {
        const std::uint64_t differing = word ^ (EVERY_BYTE * byte);
        // The high bit of each byte that was zero, and of no other; their sum gathers in the top byte.
        const std::uint64_t equal = ~(((differing & LOW_SEVEN) + LOW_SEVEN) | differing | LOW_SEVEN);
        return static_cast<qint64>(((equal >> 7) * EVERY_BYTE) >> 56);
    };
    const char* data = text.constData();
    const qsizetype size = text.size();
    qint64 count = 0;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        count += bytes_equal_to(word, '<') + bytes_equal_to(word, '=');
    }
    for (; at < size; ++at) count += data[at] == '<' || data[at] == '=';
    return count;
}

QString folder_of(const QString& part) {
    return part.left(part.lastIndexOf('/') + 1);
}

QString relationships_part(const QString& owner) {
    const QString folder = folder_of(owner);
    return folder + "_rels/" + owner.mid(folder.size()) + ".rels";
}

QString target_of(Node relationship, const QString& owner) {
    if (!relationship) return {};
    const QString target = relationship.attribute("Target").value();
    return target.startsWith('/') ? target.mid(1) : QDir::cleanPath(folder_of(owner) + target);
}

}  // namespace

Node Package::root(const QString& name) {
    if (const auto known = parts_.find(name); known != parts_.end()) return known->second->document.document_element();
    auto part = std::make_unique<Part>();
    part->text = archive_.read(name, MAX_PART_BYTES);
    if (markup_count(part->text) > MAX_TAGS_AND_ATTRIBUTES) {
        throw FormatError(fmt("{} 解压后过大", name));
    }
    if (inspect_) inspect_(name, part->text);
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!part->document.load_buffer_inplace(part->text.data(), part->text.size(), options)) {
        throw FormatError(fmt("{} 的内容无法解析", name));
    }
    return (parts_[name] = std::move(part))->document.document_element();
}

Node Package::relationships(const QString& owner) {
    const QString part = relationships_part(owner);
    return archive_.contains(part) ? root(part) : Node();
}

Node Package::relationship(const QString& owner, const QString& type) {
    return relationships(owner).find_child(
        [&](Node entry) { return QString(entry.attribute("Type").value()).endsWith("/" + type); });
}

QString Package::related_part(const QString& owner, const QString& type) {
    return target_of(relationship(owner, type), owner);
}

QString Package::part_with_id(const QString& owner, const char* id) {
    return target_of(relationships(owner).find_child_by_attribute("Id", id), owner);
}

void Package::remove_related_part(const QString& owner, const QString& type) {
    const Node entry = relationship(owner, type);
    if (!entry) return;
    const QString part = target_of(entry, owner);
    removed_.insert(part);
    entry.parent().remove_child(entry);
    mark_changed(relationships_part(owner));

    Node types = root(CONTENT_TYPES);
    types.remove_child(types.find_child_by_attribute("PartName", ("/" + part).toUtf8().constData()));
    mark_changed(CONTENT_TYPES);
}

QByteArray Package::to_bytes(const DeflatedChanges& deflated) const {
    ZipChanges written;
    for (const QString& name : removed_) written[name] = std::nullopt;
    for (const QString& name : changed_) {
        if (!deflated.contains(name)) written[name] = part_text(parts_.at(name)->document);
    }
    return archive_.changed(written, deflated);
}

}  // namespace vantelo::xlsx::detail
