#include "creator_page/elements.h"

#include <ranges>

#include "base/text.h"

namespace vantelo::creator_page {
namespace {

// What `read` gives, or an empty value when the browser fails.
template <typename Read>
auto or_empty(Read read) {
    decltype(read()) value{};
    succeeds([&] { value = read(); });
    return value;
}

}  // namespace

browser::Script page_script(const QString& name) {
    return browser::Script::load("creator_page/" + name, {"creator_page/scripts/prelude.js"});
}

QString element_text(const Element& element) {
    return or_empty([&] { return trim(element.text()); });
}

QString element_attr(const Element& element, const QString& name) {
    return or_empty([&] { return element.attribute(name); });
}

bool element_is_visible(const Element& element) {
    return or_empty([&] { return element.is_displayed() && !element.rect().isEmpty(); });
}

bool element_is_enabled(const Element& element) {
    static const auto LOOKS_ENABLED = page_script("scripts/looks_enabled.js");
    return or_empty([&] { return element.is_enabled() && is_truthy(element.run(LOOKS_ENABLED)); });
}

std::vector<Element> visible_matches(const browser::Scope& scope, const Locator& locator, Seconds wait) {
    return or_empty([&] { return scope.find_all(locator.displayed(), wait); });
}

std::vector<Element> visible_exact_text(const browser::Scope& scope, const QString& text, Seconds wait) {
    return visible_matches(scope, Locator::text(text), wait);
}

std::optional<Element> last_visible(const browser::Scope& scope, const Locator& locator, Seconds wait) {
    const auto matches = visible_matches(scope, locator, wait);
    return matches.empty() ? std::nullopt : std::optional(matches.back());
}

Element live_control(const browser::Scope& scope, const Locator& locator, std::optional<Seconds> wait) {
    auto matches = scope.find_all(locator.displayed());
    if (!matches.empty()) return matches.back();
    const Element first = scope.get(locator.displayed(), wait);
    return last_visible(scope, locator, 0s).value_or(first);
}

void real_click(const Element& element) {
    real_click(element, {});
}

void real_click(const Element& element, const std::function<void()>& pressed) {
    succeeds([&] { element.scroll_into_view(); });
    try {
        element.native_click(3s, pressed);
    } catch (const browser::BrowserError& error) {
        throw browser::NotClickableError("可见控件无法点击：" + error.message());
    }
}

bool try_real_click(const Element& element) {
    return succeeds([&] { real_click(element); });
}

bool click_exact_text(const browser::Scope& scope, const QString& text, Seconds limit, Require require) {
    return scope.pacer().poll(std::max<Seconds>(limit, 0.5s), 0.2s, [&] {
        const auto matches = visible_exact_text(scope, text, 0.5s);
        return std::ranges::any_of(matches | std::views::reverse, [&](const Element& element) {
            return (require == Require::Visible || element_is_enabled(element)) && try_real_click(element);
        });
    });
}

QStringList text_lines(const QString& text) {
    QStringList lines;
    for (const QString& line : split_lines(text)) lines.append(trim(line));
    lines.removeAll({});
    return lines;
}

}  // namespace vantelo::creator_page
