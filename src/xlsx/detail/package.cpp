#include "xlsx/detail/package.h"

#include <QDir>

#include "base/text.h"
#include "xlsx/cell.h"
#include "xlsx/detail/markup_counts.h"

namespace vantelo::xlsx::detail {
namespace {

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

}  // namespace

Node Package::root(const QString& name) {
    if (const auto known = parts_.find(name); known != parts_.end()) return known->second->document.document_element();
    auto part = std::make_unique<Part>();
    part->text = archive_.read(name, MAX_PART_BYTES);
    if (markup_count(std::string_view(part->text.constData(), part->text.size())) > MAX_TAGS_AND_ATTRIBUTES) {
        throw FormatError(fmt("{} 解压后过大", name));
    }
    if (inspect_) inspect_(name, part->text);
    if (!part->document.load_buffer_inplace(part->text.data(), part->text.size(), PART_PARSE_OPTIONS)) {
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
