// The location component of the anchor area: its input, its list of candidates, and its state.
// Functions that type throw RuntimeError when the input is gone.
#pragma once

#include "creator_page/anchors/controls.h"
#include "creator_page/anchors/location_ranking.h"

namespace vantelo::creator_page {

MaybeElement creator_visible_location_input(const browser::Page& page, Seconds limit);
// Until its placeholder is clicked, the component shows no input.
void click_location_placeholder(const browser::Page& page, Seconds wait);
void clear_creator_location_search_input(const browser::Page& page, Seconds limit);
void retrigger_creator_location_search(const browser::Page& page, const QString& query, Seconds limit);
void reset_creator_location_component(const browser::Page& page);

struct LocationCandidate {
    Element element;
    // The name on the first line.
    QString text;
};
using LocationCandidates = std::vector<LocationCandidate>;

QString creator_location_element_text(const Element& element);
// Everything listed. `expected` only serves to find rows that the page does not mark as options.
LocationCandidates creator_location_options(const browser::Page& page, const ExpectedPlace& expected);
// The texts of what is listed now.
QStringList creator_location_option_texts(const browser::Page& page, const ExpectedPlace& expected);
// Waits longer, once, when the page is still loading as the limit ends. A list whose texts are still `earlier`, what
// was listed before the query was typed, does not count.
LocationCandidates wait_for_creator_location_options(const browser::Page& page, const ExpectedPlace& expected,
                                                     Seconds limit, const QStringList& earlier = {});

struct ComponentState {
    // Also when the page could not be asked.
    bool ready = true;
    QStringList option_texts;
    // For failure texts.
    QString description = "无法读取";
};
std::optional<ComponentState> creator_location_component_state(const browser::Page& page);
// The state in which the input was found steady. Throws RuntimeError when it never is.
ComponentState wait_for_creator_location_component_ready(const browser::Page& page, Seconds limit);

// True once the anchor area shows the place and its list has closed.
bool wait_for_creator_location_commit(const browser::Page& page, const QString& expected_name, Seconds limit);

}  // namespace vantelo::creator_page
