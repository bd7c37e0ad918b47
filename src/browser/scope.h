// What pages, frames and elements have in common: looking for elements under them and running scripts on them.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/json.h"
#include "browser/limits.h"
#include "browser/locator.h"
#include "browser/script.h"

namespace vantelo::browser {

class Element;
class Subject;

// A cheap handle: copies share the thing in the browser, and any thread may use them. Include "browser/page.h".
class Scope {
public:
    // All matches in document order, after waiting up to `wait` for the first. A navigation of the page during the
    // wait is waited out. Frames are not entered.
    std::vector<Element> find_all(const Locator& locator, Seconds wait = 0s) const;
    std::optional<Element> find(const Locator& locator, Seconds wait = 0s) const;
    // Like find, but waits Timeouts::lookup unless told otherwise, and throws ElementNotFoundError.
    Element get(const Locator& locator, std::optional<Seconds> wait = {}) const;
    // The rendered text of every match, in one call.
    QStringList texts(const Locator& locator) const;

    // Runs in the page's main world; a promise is awaited and `undefined` comes back as null. Each argument is
    // anything that converts to Json: page.run(STATE, label, 3, QStringList{"a", "b"}).
    template <typename... Arguments>
    Json run(const Script& script, const Arguments&... arguments) const {
        return run_with(script, pack(arguments...));
    }
    // `arguments` is an array. The default limit is Timeouts::script.
    Json run_with(const Script& script, const Json& arguments, std::optional<Seconds> limit = {}) const;
    // For a script that returns an element, a list of elements or null.
    std::vector<Element> find_by_script(const Script& script, const Json& arguments = Json::array()) const;

    Pacer& pacer() const;

protected:
    explicit Scope(std::shared_ptr<Subject> subject) : subject_(std::move(subject)) {}

    template <typename... Arguments>
    static Json pack(const Arguments&... arguments) {
        Json list = Json::array();
        (list.push_back(Json(arguments)), ...);
        return list;
    }

    std::shared_ptr<Subject> subject_;
};

}  // namespace vantelo::browser
