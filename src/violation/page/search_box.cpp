#include "violation/page/search_box.h"

namespace vantelo::violation {
namespace {

std::optional<browser::Element> fill_box(const ManagePage& list, const QString& text) {
    const auto box = list.page().find(browser::Locator::attribute("placeholder", "搜索作品"), 3s);
    if (!box) return std::nullopt;
    ignoring_errors([&] { box->click(); });
    box->fill(text);
    list.visit().pause(0.8s);
    return box;
}

}  // namespace

bool set_work_search_with_element(const ManagePage& list, const QString& query) {
    return ignoring_errors([&] {
        const auto box = fill_box(list, query);
        if (box) box->type("\n");
        return box.has_value();
    });
}

bool set_work_search(const ManagePage& list, const QString& query) {
    return set_work_search_with_element(list, query) ||
           ignoring_errors([&] { return is_truthy(list.page().run(page_script("search_type"), query)); });
}

void clear_work_search(const ManagePage& list) {
    // Enter too, so that the list shows all works again rather than the results of the last query.
    ignoring_errors([&] {
        if (const auto box = fill_box(list, {})) box->type("\n");
    });
}

QString search_input_value(const ManagePage& list) {
    return ignoring_errors([&] { return to_text(list.page().run(page_script("search_value"))); });
}

bool work_search_no_result(const ManagePage& list) {
    return ignoring_errors([&] { return is_truthy(list.page().run(page_script("search_empty"))); });
}

}  // namespace vantelo::violation
