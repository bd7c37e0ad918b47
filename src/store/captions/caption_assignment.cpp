#include "store/captions/caption_assignment.h"

#include <QHash>
#include <bit>
#include <random>

#include "base/text.h"

namespace vantelo {
namespace {

// MT19937's array initialisation for a key of one word, as a seed sequence. Stored tasks rely on the order that it
// gives, and std::mt19937(seed) gives another.
struct OneWordKey {
    using result_type = std::uint32_t;

    template <typename Iterator>
    void generate(Iterator state, Iterator end) const {
        const auto size = static_cast<std::uint32_t>(end - state);
        const auto spread = [&](std::uint32_t index) -> std::uint32_t {
            return state[index - 1] ^ (state[index - 1] >> 30);
        };
        state[0] = 19650218;
        for (std::uint32_t index = 1; index < size; ++index) state[index] = 1812433253U * spread(index) + index;

        std::uint32_t index = 1;
        const auto store = [&](std::uint32_t value) {
            state[index] = value;
            if (++index < size) return;
            state[0] = state[size - 1];
            index = 1;
        };
        for (std::uint32_t round = 0; round < size; ++round) store((state[index] ^ (spread(index) * 1664525U)) + key);
        for (std::uint32_t round = 1; round < size; ++round)
            store((state[index] ^ (spread(index) * 1566083941U)) - index);
        state[0] = 0x80000000U;
    }

    std::uint32_t key;
};

CaptionPool shuffled(CaptionPool items, std::uint32_t seed) {
    OneWordKey key{seed};
    std::mt19937 generator(key);
    for (size_t count = items.size(); count > 1; --count) {
        size_t drawn = count;
        while (drawn >= count) drawn = generator() >> (32 - std::bit_width(count));
        std::swap(items[count - 1], items[drawn]);
    }
    return items;
}

QString video_key(const QString& path) {
    return fold_case(media_file_name(path));
}

// An item that names an account or a video.
struct BoundItem {
    bool serves(const QString& target_account, const QString& target_video) const {
        return (account.isEmpty() || account == target_account) && (video.isEmpty() || video == target_video);
    }

    const CopywritingItem* item;
    QString account;
    QString video;
};

}  // namespace

std::vector<std::optional<CopywritingItem>> assign_copywriting_items(const CaptionPool& items,
                                                                     const std::vector<CaptionTarget>& targets,
                                                                     const QString& strategy, std::uint32_t seed) {
    CaptionPool general;
    std::vector<BoundItem> bound;
    for (const CopywritingItem& item : items) {
        if (!item.usable()) continue;
        if (trim(item.account).isEmpty() && trim(item.video).isEmpty()) {
            general.push_back(item);
        } else {
            bound.push_back({&item, trim(item.account), video_key(item.video)});
        }
    }
    if (general.empty()) {
        for (const BoundItem& entry : bound) general.push_back(*entry.item);
    }
    std::vector<std::optional<CopywritingItem>> assigned(targets.size());
    if (general.empty()) return assigned;
    if (strategy == CAPTION_STRATEGY_SHUFFLE) general = shuffled(std::move(general), seed);

    QHash<QString, size_t> counters;
    for (size_t position = 0; position < targets.size(); ++position) {
        const QString account = trim(targets[position].account);
        const QString video = video_key(targets[position].video);
        std::vector<const CopywritingItem*> matching;
        for (const BoundItem& entry : bound) {
            if (entry.serves(account, video)) matching.push_back(entry.item);
        }
        if (!matching.empty()) {
            assigned[position] = *matching[position % matching.size()];
        } else if (strategy == CAPTION_STRATEGY_SHUFFLE) {
            assigned[position] = general[position % general.size()];
        } else {
            size_t& counter = counters[strategy == CAPTION_STRATEGY_PER_ACCOUNT ? account : QString()];
            assigned[position] = general[counter++ % general.size()];
        }
    }
    return assigned;
}

}  // namespace vantelo
