// One entry of a task's caption pool.
#pragma once

#include <QString>
#include <vector>

#include "base/json.h"

namespace vantelo {

struct CopywritingItem {
    QString caption;
    // Separated by blanks.
    QString topic;
    // When set, the item serves only the rows of this account, or of the media file of this name.
    QString account;
    QString video;
    QString source = "批量导入";

    // It has a caption or a topic.
    bool usable() const;

    Json to_dict() const;
    static CopywritingItem from_dict(const Json& map);

    bool operator==(const CopywritingItem&) const = default;
};

using CaptionItem = CopywritingItem;
using CaptionPool = std::vector<CopywritingItem>;

// The last part of a path from either system: pools travel between machines.
QString media_file_name(const QString& path);

}  // namespace vantelo
