#include "store/captions/caption_item.h"

#include "base/text.h"

namespace vantelo {

bool CopywritingItem::usable() const {
    return !trim(caption).isEmpty() || !trim(topic).isEmpty();
}

Json CopywritingItem::to_dict() const {
    return {{"caption", caption}, {"topic", topic}, {"account", account}, {"video", video}, {"source", source}};
}

CopywritingItem CopywritingItem::from_dict(const Json& map) {
    const auto text = [&](const char* key) { return trim(to_text(member(map, key))); };
    CopywritingItem item{text("caption"), text("topic"), text("account"), text("video")};
    if (!member(map, "source").is_null()) item.source = text("source");
    return item;
}

QString media_file_name(const QString& path) {
    return trim(path).replace('\\', '/').section('/', -1);
}

}  // namespace vantelo
