#include "xlsx/detail/package.h"

#include <QDir>

#include "base/text.h"
#include "xlsx/cell.h"

namespace vantelo::xlsx::detail {
namespace {

// They bound the memory that a hostile file can claim, and leave room for 100,000 full rows of 18 columns.
constexpr qint64 MAX_PART_BYTES = 160 << 20;
constexpr qint64 MAX_TAGS_AND_ATTRIBUTES = 18'000'000;

const QString CONTENT_TYPES = "[Content_Types].xml";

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

QByteArray serialize(const pugi::xml_document& document) {
    struct Writer : pugi::xml_writer {
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), static_cast<int>(size));
        }
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

}  // namespace

Node Package::root(const QString& name) {
    if (const auto known = parts_.find(name); known != parts_.end()) return known->second->document.document_element();
    auto part = std::make_unique<Part>();
    part->text = archive_.read(name, MAX_PART_BYTES);
    const auto is_markup = [](char byte) { return byte == '<' || byte == '='; };
    if (std::count_if(part->text.cbegin(), part->text.cend(), is_markup) > MAX_TAGS_AND_ATTRIBUTES) {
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

QByteArray Package::to_bytes() const {
    ZipChanges changes;
    for (const QString& name : removed_) changes[name] = std::nullopt;
    for (const QString& name : changed_) changes[name] = serialize(parts_.at(name)->document);
    return archive_.changed(changes);
}

}  // namespace vantelo::xlsx::detail
