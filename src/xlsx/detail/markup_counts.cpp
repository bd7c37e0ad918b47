#include "xlsx/detail/markup_counts.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace vantelo::xlsx::detail {
namespace {

bool is_name_character(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte == '.' || byte == '-' || byte >= 0x80;
}

}  // namespace

// Eight bytes at a time.
qint64 markup_count(std::string_view text) {
    constexpr std::uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;
    const auto bytes_equal_to = [](std::uint64_t word, unsigned char byte) {
        const std::uint64_t differing = word ^ (EVERY_BYTE * byte);
        // The high bit of each byte that was zero, and of no other; their sum gathers in the top byte.
        const std::uint64_t equal = ~(((differing & LOW_SEVEN) + LOW_SEVEN) | differing | LOW_SEVEN);
        return static_cast<qint64>(((equal >> 7) * EVERY_BYTE) >> 56);
    };
    const char* data = text.data();
    const size_t size = text.size();
    qint64 count = 0;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        count += bytes_equal_to(word, '<') + bytes_equal_to(word, '=');
    }
    for (; at < size; ++at) count += data[at] == '<' || data[at] == '=';
    return count;
}

ElementCounts count_elements(std::string_view text, std::string_view rows, std::string_view items) {
    ElementCounts count;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, '<', end - at)));) {
        const char* local = ++at;
        const char* word = at;
        if (word < end && (*word == '!' || *word == '?')) ++count.others;
        while (word < end && is_name_character(static_cast<unsigned char>(*word))) ++word;
        if (word < end && *word == ':') {
            local = ++word;
            while (word < end && is_name_character(static_cast<unsigned char>(*word))) ++word;
        }
        if (word == end || (*word != '>' && *word != '/' && !std::isspace(static_cast<unsigned char>(*word)))) continue;
        const std::string_view name(local, static_cast<size_t>(word - local));
        if (name == rows) ++count.rows;
        if (name == items) ++count.items;
        at = word;
    }
    return count;
}

}  // namespace vantelo::xlsx::detail
