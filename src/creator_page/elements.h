// Finding and clicking controls on a page that keeps hidden, stale copies of them. Only visible elements count.
#pragma once

#include "browser/page.h"

namespace vantelo::creator_page {

using browser::Element;
using browser::Locator;

// One of this layer's scripts, such as "scripts/page_state.js", with the prelude in front.
browser::Script page_script(const QString& name);

// These turn the browser's errors into an empty text, false or no match.
QString element_text(const Element& element);
QString element_attr(const Element& element, const QString& name);
bool element_is_visible(const Element& element);
bool element_is_enabled(const Element& element);
// In document order, after waiting up to `wait` for the first.
std::vector<Element> visible_matches(const browser::Scope& scope, const Locator& locator, Seconds wait = 1s);
std::vector<Element> visible_exact_text(const browser::Scope& scope, const QString& text, Seconds wait = 1s);
// The page appends the live control after the stale ones.
std::optional<Element> last_visible(const browser::Scope& scope, const Locator& locator, Seconds wait = 1s);

// Like last_visible, but waits the page's default time unless told otherwise, and lets errors through.
Element live_control(const browser::Scope& scope, const Locator& locator, std::optional<Seconds> wait = {});

// With the pointer, never by script. Throws browser::NotClickableError, whatever went wrong.
void real_click(const Element& element);
// The same, running `pressed` between the press of the button and its release.
void real_click(const Element& element, const std::function<void()>& pressed);
bool try_real_click(const Element& element);

enum class Require { Enabled, Visible };
// Clicks the last element with this text that takes the click; false when none did in time.
bool click_exact_text(const browser::Scope& scope, const QString& text, Seconds limit = 5s,
                      Require require = Require::Enabled);

// False when `action` ended in a browser error.
template <typename Action>
bool succeeds(Action action) {
    try {
        action();
        return true;
    } catch (const browser::BrowserError&) {
        return false;
    }
}

// Trimmed, without the empty ones.
QStringList text_lines(const QString& text);

}  // namespace vantelo::creator_page
