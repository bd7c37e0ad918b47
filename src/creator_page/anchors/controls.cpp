#include "creator_page/anchors/controls.h"

#include <algorithm>
#include <map>

#include "base/resource.h"
#include "base/text.h"

namespace vantelo::creator_page {
namespace {

const QString ANCHOR_AREA = "#douyin_creator_pc_anchor_jump";
constexpr Seconds CLICK_LIMIT = 3s;

// Reads each key once, since the page may change while it is sorted.
template <typename Key>
Elements sorted_by(const Elements& elements, Key key) {
    std::multimap<decltype(key(elements.front())), Element> by_key;
    for (const Element& element : elements) by_key.emplace(key(element), element);
    Elements sorted;
    for (const auto& entry : by_key) sorted.push_back(entry.second);
    return sorted;
}

}  // namespace

bool holds_steadily(const browser::Pacer& pacer, Seconds limit, const std::function<bool()>& read) {
    int agreeing = 0;
    return pacer.poll(limit, 150ms, [&] {
        agreeing = read() ? agreeing + 1 : 0;
        return agreeing >= 2;
    });
}

Locator in_anchor_area(const QString& selector) {
    return Locator::css(ANCHOR_AREA + " " + selector);
}

MaybeElement find_anchor_area(const browser::Page& page) {
    // A hidden, stale copy of the area may stand before the live one.
    if (MaybeElement live = last_of(creator_visible_elements(page, Locator::css(ANCHOR_AREA), 500ms))) return live;
    return or_nothing([&] { return page.find(Locator::css(ANCHOR_AREA), 500ms); });
}

Elements creator_visible_elements(const browser::Scope& root, const Locator& locator, Seconds wait) {
    Elements found = or_nothing([&] { return root.find_all(locator.displayed(), wait); });
    std::erase_if(found, std::not_fn(element_is_visible));
    return found;
}

MaybeElement last_of(const Elements& elements) {
    return elements.empty() ? MaybeElement() : elements.back();
}

bool shows_line(const Element& element, const QString& text) {
    return text_lines(element_text(element)).contains(text);
}

Elements showing_line(const Elements& elements, const QString& text) {
    Elements showing;
    std::ranges::copy_if(elements, std::back_inserter(showing),
                         [&](const Element& element) { return shows_line(element, text); });
    return showing;
}

Elements shortest_first(const Elements& elements) {
    return sorted_by(elements, [](const Element& element) { return text_length(element_text(element)); });
}

Elements in_option_order(Elements matches, const Element& opener) {
    std::erase_if(matches, [&](const Element& match) { return or_nothing([&] { return match.same_as(opener); }); });
    return sorted_by(shortest_first(matches),
                     [](const Element& match) { return element_attr(match, "role") != "option"; });
}

bool click_somehow(const Element& element) {
    return succeeds([&] { element.click(); }) || try_real_click(element);
}

bool click_first(const Elements& elements) {
    return std::ranges::any_of(elements, click_somehow);
}

browser::Script anchor_script(const QString& file, const QString& function) {
    const QString folder = "creator_page/anchors/scripts/";
    const QStringList sources = {resource_text("creator_page/scripts/prelude.js"), resource_text(folder + "shared.js"),
                                 resource_text(folder + file)};
    return browser::Script(function, sources.join('\n'));
}

void RequiredActions::fail(const QString& reason) const {
    throw RuntimeError(prefix_ + reason);
}

void RequiredActions::real_click(const MaybeElement& element, const QString& description) const {
    perform(element, description, "无法点击", [&] { element->native_click(CLICK_LIMIT); });
}

void RequiredActions::real_input(const MaybeElement& element, const QString& value, const QString& description) const {
    perform(element, description, "无法输入", [&] { element->fill(value); });
}

void RequiredActions::expect_ok(const Json& result) const {
    if (!is_truthy(member(result, "ok"))) fail(first_non_empty({to_text(member(result, "reason")), "页面没有响应"}));
}

void RequiredActions::perform(const MaybeElement& element, const QString& description, const QString& refusal,
                              const std::function<void()>& action) const {
    if (!element) fail("未找到" + description);
    succeeds([&] { element->scroll_into_view(); });
    try {
        action();
    } catch (const browser::DisconnectedError&) {
        throw;
    } catch (const browser::BrowserError& error) {
        fail(fmt("{}{}：{}", description, refusal, error.message()));
    }
}

}  // namespace vantelo::creator_page
