#include "creator_page/anchors/anchor_type.h"

#include <algorithm>

#include "base/text.h"
#include "creator_page/anchors/controls.h"

namespace vantelo::creator_page {
namespace {

using browser::Page;

const QStringList ANCHOR_TYPES = {"位置", "购物车", "小程序", "团购"};
const QString TRIGGER = R"([class*="select-dropdown-option-video"])";
const QString LOCATION_INPUT = R"(input[placeholder*="地理位置"])";
// A place that the page chose by itself before the location step, which then replaces it.
const QString CHOSEN_PLACE = R"([class*="select-selection-text"])";
constexpr int TRIES = 4;

MaybeElement current_trigger(const Page& page) {
    const MaybeElement in_area = last_of(creator_visible_elements(page, in_anchor_area(TRIGGER)));
    return in_area ? in_area : last_of(creator_visible_elements(page, Locator::css(TRIGGER)));
}

bool location_content_ready(const Page& page) {
    const MaybeElement area = find_anchor_area(page);
    return area && (contains_any(element_text(*area), {"打卡模式", "带货模式", "输入地理位置"}) ||
                    or_nothing([&] { return area->find(Locator::css(LOCATION_INPUT), 200ms); }) ||
                    !creator_visible_elements(page, in_anchor_area(CHOSEN_PLACE), 0s).empty());
}

bool type_verified(const Page& page, const QString& type, Seconds limit) {
    return holds_steadily(page.pacer(), limit, [&] {
        const MaybeElement trigger = current_trigger(page);
        return trigger && element_text(*trigger) == type && (type != "位置" || location_content_ready(page));
    });
}

Elements wait_for_options(const Page& page, const QString& type) {
    Elements matches;
    page.pacer().poll(4s, 150ms, [&] {
        const Locator lookups[] = {Locator::css(".semi-select-option"), Locator::role("option"), Locator::text(type)};
        return std::ranges::any_of(lookups, [&](const Locator& lookup) {
            matches = showing_line(creator_visible_elements(page, lookup), type);
            return !matches.empty();
        });
    });
    return matches;
}

}  // namespace

bool select_creator_anchor_type(const StepContext& context, const QString& requested_type) {
    const Page& page = context.page;
    const QString type = trim(requested_type);
    if (!ANCHOR_TYPES.contains(type)) return false;

    for (int tried = 0; tried < TRIES; ++tried) {
        if (type_verified(page, type, 800ms)) return true;
        if (const MaybeElement trigger = current_trigger(page)) {
            if (!click_somehow(*trigger)) continue;
            const Elements options = in_option_order(wait_for_options(page, type), *trigger);
            if (click_first(options) && type_verified(page, type, 3s)) return true;
        }
        page.pacer().pause(300ms);
    }
    return false;
}

}  // namespace vantelo::creator_page
