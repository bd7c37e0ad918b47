#include "creator_page/anchors/location_component.h"

#include <algorithm>

#include "base/text.h"
#include "creator_page/anchors/place_text.h"

namespace vantelo::creator_page {
namespace {

using browser::Page;

const QString OPTION = R"(:is([role="option"], .semi-select-option):not([class*="option-empty"]))";
const QString OPTION_LIST = ".semi-select-option-list";
const QString MARKED_OPTION = R"([data-tamor-location-option="1"])";
const QString PLACEHOLDER = ".semi-select-selection-placeholder";
// Where the page shows a place that is already chosen, its own or one from before; a click reopens the search.
const QString CHOSEN_PLACE = R"([class*="select-selection-text"])";
const QStringList EMPTY_RESULT_MARKERS = {"没有搜索结果", "暂无搜索结果", "暂无数据", "无搜索结果", "未找到相关地点"};

// Null when the script fails.
template <typename... Arguments>
Json probe(const browser::Scope& subject, const QString& function, const Arguments&... arguments) {
    return or_nothing([&] { return subject.run(anchor_script("location.js", function), arguments...); });
}

Element require_input(const Page& page, Seconds limit, const QString& failure) {
    const MaybeElement input = creator_visible_location_input(page, limit);
    if (!input) throw RuntimeError(failure);
    return *input;
}

void enter_text(const Element& input, const QString& text) {
    input.fill(text);
    probe(input, "announceInput");
}

void click_and_enter(const Page& page, const QString& text, Seconds limit) {
    const Element input = require_input(page, limit, "位置搜索框已经消失");
    or_nothing([&] { input.click(); });
    enter_text(input, text);
}

LocationCandidates listed_candidates(const Page& page, const Locator& lookup) {
    LocationCandidates candidates;
    for (const Element& element : creator_visible_elements(page, lookup, 250ms)) {
        const QString text = creator_location_element_text(element);
        if (!text.isEmpty() && !contains_any(normalize_location_name(text), EMPTY_RESULT_MARKERS)) {
            candidates.push_back({element, text});
        }
    }
    return candidates;
}

}  // namespace

MaybeElement creator_visible_location_input(const Page& page, Seconds limit) {
    return page.pacer().poll(limit, 100ms,
                             [&] { return last_of(creator_visible_elements(page, in_anchor_area("input"), 0s)); });
}

void click_location_placeholder(const Page& page, Seconds wait) {
    const MaybeElement box = page.pacer().poll(wait, 100ms, [&] {
        const MaybeElement placeholder = last_of(creator_visible_elements(page, in_anchor_area(PLACEHOLDER), 0s));
        return placeholder ? placeholder : last_of(creator_visible_elements(page, in_anchor_area(CHOSEN_PLACE), 0s));
    });
    if (box) try_real_click(*box);
}

void clear_creator_location_search_input(const Page& page, Seconds limit) {
    click_and_enter(page, "", limit);
    page.pacer().pause(300ms);
    require_input(page, limit, "位置搜索框在重新查询前已经消失");
}

void retrigger_creator_location_search(const Page& page, const QString& query, Seconds limit) {
    if (trim(query).isEmpty()) throw RuntimeError("位置搜索关键词为空");
    click_and_enter(page, trim(query), limit);
}

void reset_creator_location_component(const Page& page) {
    if (const MaybeElement input = creator_visible_location_input(page, 1s)) {
        or_nothing([&] {
            enter_text(*input, "");
            input->blur();
        });
    }
    page.pacer().pause(350ms);
    click_location_placeholder(page, 1s);
}

QString creator_location_element_text(const Element& element) {
    const QString rendered = element_text(element);
    return rendered.isEmpty() ? to_text(probe(element, "markupText")) : rendered;
}

LocationCandidates creator_location_options(const Page& page, const ExpectedPlace& expected) {
    for (const Locator& lookup : {in_anchor_area(OPTION), Locator::css(OPTION_LIST + " " + OPTION)}) {
        if (LocationCandidates candidates = listed_candidates(page, lookup); !candidates.empty()) return candidates;
    }
    if (expected.name.isEmpty() || to_int(probe(page, "markRowsByName", expected.name, expected.address)) == 0)
        return {};
    return listed_candidates(page, Locator::css(MARKED_OPTION));
}

QStringList creator_location_option_texts(const Page& page, const ExpectedPlace& expected) {
    QStringList texts;
    for (const LocationCandidate& candidate : creator_location_options(page, expected)) texts << candidate.text;
    return texts;
}

LocationCandidates wait_for_creator_location_options(const Page& page, const ExpectedPlace& expected, Seconds limit,
                                                     const QStringList& earlier) {
    LocationCandidates candidates;
    const auto listed_within = [&](Seconds wait) {
        return page.pacer().poll(wait, 200ms, [&] {
            candidates = creator_location_options(page, expected);
            QStringList texts;
            for (const LocationCandidate& candidate : candidates) texts << candidate.text;
            if (!earlier.isEmpty() && texts == earlier) candidates.clear();
            return !candidates.empty();
        });
    };
    if (!listed_within(limit) && is_truthy(probe(page, "isLoading"))) listed_within(std::clamp<Seconds>(limit, 2s, 8s));
    return candidates;
}

std::optional<ComponentState> creator_location_component_state(const Page& page) {
    const Json state = probe(page, "componentState", EMPTY_RESULT_MARKERS);
    if (!state.is_object()) return std::nullopt;
    return ComponentState{
        .ready = is_truthy(member(state, "root_visible")) && is_truthy(member(state, "input_visible")),
        .option_texts = to_texts(member(state, "option_texts")),
        .description = to_text(state)};
}

ComponentState wait_for_creator_location_component_ready(const Page& page, Seconds limit) {
    ComponentState state;
    const bool steady = holds_steadily(page.pacer(), limit, [&] {
        const MaybeElement input = creator_visible_location_input(page, 500ms);
        state = creator_location_component_state(page).value_or(ComponentState());
        return input && state.ready;
    });
    if (!steady) throw RuntimeError(fmt("位置组件未就绪：没有稳定的可见输入框（状态：{}）", state.description));
    return state;
}

bool wait_for_creator_location_commit(const Page& page, const QString& expected_name, Seconds limit) {
    return page.pacer().poll(limit, 200ms, [&] {
        const Json state = probe(page, "selectionState", expected_name);
        return is_truthy(member(state, "ok")) && is_truthy(member(state, "targetVisible"));
    });
}

}  // namespace vantelo::creator_page
