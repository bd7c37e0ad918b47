// Finding and operating the anchor area's controls. The page keeps hidden, stale copies of them ahead of the live
// ones, so only visible elements count, and of several the last.
#pragma once

#include <functional>

#include "creator_page/elements.h"

namespace vantelo::creator_page {

using Elements = std::vector<Element>;
using MaybeElement = std::optional<Element>;

// A failed browser call counts as having found nothing. A lost connection is passed on: no retry can mend it.
template <typename Read>
auto or_nothing(Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const browser::DisconnectedError&) {
        throw;
    } catch (const browser::BrowserError&) {
        return decltype(read())();
    }
}

// True after two agreeing reads in a row.
bool holds_steadily(const browser::Pacer& pacer, Seconds limit, const std::function<bool()>& read);

// Tries up to `passes` times, a quarter of a second apart, and gives the first result that counts as true.
template <typename Pass>
auto within_passes(const browser::Pacer& pacer, int passes, Pass pass) {
    auto result = pass();
    for (int made = 1; !result && made < passes; ++made) {
        pacer.pause(250ms);
        result = pass();
    }
    return result;
}

Locator in_anchor_area(const QString& selector);
MaybeElement find_anchor_area(const browser::Page& page);

// Unlike visible_matches, it passes a lost connection on, which would else be taken for a missing control.
Elements creator_visible_elements(const browser::Scope& root, const Locator& locator, Seconds wait = 500ms);
MaybeElement last_of(const Elements& elements);

// Those that show `text` as one of their lines.
Elements showing_line(const Elements& elements, const QString& text);
bool shows_line(const Element& element, const QString& text);
Elements shortest_first(const Elements& elements);
// The order in which to try a dropdown's matches: real options first, then by length, and never `opener` itself.
Elements in_option_order(Elements matches, const Element& opener);

// An ordinary click, else one that waits for the pointer to reach the element. False when both fail.
bool click_somehow(const Element& element);
// Clicks the first element that takes a click.
bool click_first(const Elements& elements);

// `function` of the file of that name in scripts/.
browser::Script anchor_script(const QString& file, const QString& function);

// Actions that a procedure cannot do without. Each throws RuntimeError with the procedure's prefix.
class RequiredActions {
public:
    explicit RequiredActions(QString failure_prefix) : prefix_(std::move(failure_prefix)) {}

    [[noreturn]] void fail(const QString& reason) const;
    void real_click(const MaybeElement& element, const QString& description) const;
    void real_input(const MaybeElement& element, const QString& value, const QString& description) const;
    // For a script's {ok, reason}.
    void expect_ok(const Json& result) const;

private:
    void perform(const MaybeElement& element, const QString& description, const QString& refusal,
                 const std::function<void()>& action) const;

    QString prefix_;
};

}  // namespace vantelo::creator_page
