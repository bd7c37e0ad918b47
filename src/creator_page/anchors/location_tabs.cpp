#include "creator_page/anchors/location_tabs.h"

#include <QMap>
#include <algorithm>

#include "base/text.h"
#include "creator_page/anchors/controls.h"

namespace vantelo::creator_page {
namespace {

using browser::Page;

const QMap<QString, QString> SCOPE_TAB_IDS = {{"本地", "local"}, {"国内", "domestic"}, {"国际", "overseas"}};
constexpr int MODE_TRIES = 4;

struct ModeControl {
    QString mode;
    Element element;
};

std::optional<ModeControl> current_mode(const browser::Scope& root, const QString& requested) {
    const QStringList modes = {requested, requested == CHECK_IN_MODE ? MERCHANDISE_MODE : CHECK_IN_MODE};
    for (const Element& select : creator_visible_elements(root, Locator::css(".semi-select"), 1s)) {
        for (const QString& mode : modes) {
            if (shows_line(select, mode)) return ModeControl{mode, select};
        }
    }
    for (const QString& mode : modes) {
        if (const auto label = last_of(creator_visible_elements(root, Locator::text(mode))))
            return ModeControl{mode, *label};
    }
    return std::nullopt;
}

Elements mode_options(const Page& page, const QString& mode, const Element& control) {
    Elements options = showing_line(creator_visible_elements(page, Locator::css(".semi-select-option")), mode);
    std::ranges::copy(creator_visible_elements(page, Locator::text(mode)), std::back_inserter(options));
    return in_option_order(options, control);
}

// Opens the control unless its options show already.
bool click_mode_option(const Page& page, const QString& mode, const Element& control) {
    Elements options = mode_options(page, mode, control);
    if (options.empty() && click_somehow(control)) {
        page.pacer().poll(2.5s, 150ms, [&] {
            options = mode_options(page, mode, control);
            return !options.empty();
        });
    }
    return click_first(options);
}

MaybeElement find_scope_tab(const Page& page, const QString& scope) {
    const QString selector = "#" + SCOPE_TAB_IDS[scope];
    for (const Locator& lookup : {in_anchor_area(selector), Locator::css(selector)}) {
        if (const MaybeElement tab = last_of(creator_visible_elements(page, lookup, 350ms))) return tab;
    }
    const Elements labels = shortest_first(showing_line(creator_visible_elements(page, Locator::text(scope)), scope));
    return labels.empty() ? MaybeElement() : labels.front();
}

bool any_scope_tab(const Page& page) {
    return std::ranges::any_of(SCOPE_TAB_IDS.keys(),
                               [&](const QString& scope) { return find_scope_tab(page, scope).has_value(); });
}

bool is_selected(const Element& tab) {
    return or_nothing([&] { return is_truthy(tab.run(anchor_script("location.js", "isTabSelected"))); });
}

// On some pages the row of tabs closes after a choice.
bool scope_taken(const Page& page, const QString& scope) {
    const MaybeElement tab = find_scope_tab(page, scope);
    return tab ? is_selected(*tab) : !any_scope_tab(page);
}

}  // namespace

ControlOutcome select_creator_location_mode(const Page& page, const QString& requested_mode) {
    const QString mode = trim(requested_mode);
    if (mode != CHECK_IN_MODE && mode != MERCHANDISE_MODE) return ControlOutcome::Absent;

    const MaybeElement area = find_anchor_area(page);
    const browser::Scope& root = area ? static_cast<const browser::Scope&>(*area) : page;
    const auto mode_is_current = [&] {
        const auto control = current_mode(root, mode);
        return control && control->mode == mode;
    };

    ControlOutcome outcome = ControlOutcome::Absent;
    for (int tried = 0; tried < MODE_TRIES; ++tried) {
        if (const auto control = current_mode(root, mode)) {
            if (control->mode == mode) return ControlOutcome::AlreadySet;
            outcome = ControlOutcome::Refused;
            if (click_mode_option(page, mode, control->element) && page.pacer().poll(3s, 100ms, mode_is_current)) {
                return ControlOutcome::Changed;
            }
        }
        page.pacer().pause(400ms);
    }
    return outcome;
}

ControlOutcome select_creator_location_scope(const Page& page, const QString& requested_scope, Seconds limit) {
    const QString scope = trim(requested_scope);
    if (!SCOPE_TAB_IDS.contains(scope)) return ControlOutcome::Absent;

    const browser::Pacer& pacer = page.pacer();
    const Deadline deadline(pacer.clock(), limit);
    ControlOutcome outcome = ControlOutcome::Absent;
    do {
        const MaybeElement tab = find_scope_tab(page, scope);
        if (tab && is_selected(*tab)) return ControlOutcome::AlreadySet;
        if (tab || any_scope_tab(page)) outcome = ControlOutcome::Refused;
        if (!tab || !try_real_click(*tab)) {
            pacer.pause(150ms);
        } else if (pacer.poll(std::min<Seconds>(1.5s, deadline.remaining()), 100ms,
                              [&] { return scope_taken(page, scope); })) {
            return ControlOutcome::Changed;
        }
    } while (!deadline.expired());
    return outcome;
}

}  // namespace vantelo::creator_page
