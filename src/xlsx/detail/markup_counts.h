// What a part's markup holds, counted before it is parsed: the bounds on what a crafted file can make a reader claim.
#pragma once

#include <QtGlobal>
#include <string_view>

namespace vantelo::xlsx::detail {

// They bound the memory that a hostile file can claim, and leave room for 100,000 full rows of 18 columns.
inline constexpr qint64 MAX_PART_BYTES = 160 << 20;
inline constexpr qint64 MAX_TAGS_AND_ATTRIBUTES = 18'000'000;

// Tags and attributes, counted by their "<" and "=".
qint64 markup_count(std::string_view text);

struct ElementCounts {
    qsizetype rows = 0;
    qsizetype items = 0;
    // Comments, sections of character data, declarations and processing instructions.
    qsizetype others = 0;
};
// Start tags named `rows` and `items`, with or without a namespace prefix, in one pass over the markup.
ElementCounts count_elements(std::string_view text, std::string_view rows, std::string_view items);

}  // namespace vantelo::xlsx::detail
