// Deals a caption pool out over the rows of a task. The same pool and rows always give the same result.
#pragma once

#include <cstdint>
#include <optional>

#include "store/captions/caption_item.h"

namespace vantelo {

// Any other text acts as the first.
inline const QString CAPTION_STRATEGY_CYCLE = "顺序循环";
inline const QString CAPTION_STRATEGY_SHUFFLE = "随机不重复（不足时循环）";
inline const QString CAPTION_STRATEGY_PER_ACCOUNT = "按账号分别循环";

struct CaptionTarget {
    QString account;
    // The row's media path.
    QString video;
};

// One entry per target; all are empty when the pool holds no usable item.
std::vector<std::optional<CopywritingItem>> assign_copywriting_items(const CaptionPool& items,
                                                                     const std::vector<CaptionTarget>& targets,
                                                                     const QString& strategy = CAPTION_STRATEGY_CYCLE,
                                                                     std::uint32_t seed = 20260805);

}  // namespace vantelo
