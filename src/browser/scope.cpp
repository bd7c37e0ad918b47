#include "browser/scope.h"

#include "base/text.h"
#include "browser/element.h"
#include "browser/protocol/subject.h"

namespace vantelo::browser {
namespace {

constexpr Seconds LOOKUP_INTERVAL = 100ms;

const Script& find_script() {
    static const auto FIND = Script::load("browser/scripts/find.js", {"browser/scripts/prelude.js"});
    return FIND;
}

std::vector<Element> wait_for_matches(const Scope& scope, const Json& arguments, Seconds wait) {
    std::vector<Element> found;
    bool navigated = false;
    const auto look = [&] {
        try {
            found = scope.find_by_script(find_script(), arguments);
            navigated = false;
        } catch (const ContextLostError&) {
            navigated = true;
        }
        return !found.empty();
    };
    scope.pacer().poll(wait, LOOKUP_INTERVAL, look);
    // "Nothing there" must come from a look that was really taken.
    if (navigated) look();
    if (navigated) throw ContextLostError();
    return found;
}

}  // namespace

std::vector<Element> Scope::find_all(const Locator& locator, Seconds wait) const {
    return wait_for_matches(*this, pack(locator.to_json(), "all"), wait);
}

std::optional<Element> Scope::find(const Locator& locator, Seconds wait) const {
    const auto found = wait_for_matches(*this, pack(locator.to_json(), "first"), wait);
    if (found.empty()) return {};
    return found.front();
}

Element Scope::get(const Locator& locator, std::optional<Seconds> wait) const {
    if (auto found = find(locator, wait.value_or(subject_->session()->timeouts().lookup))) return *found;
    throw ElementNotFoundError(fmt("没有找到元素：{}", locator.describe()));
}

QStringList Scope::texts(const Locator& locator) const {
    return to_texts(run(find_script(), locator.to_json(), "texts"));
}

Json Scope::run_with(const Script& script, const Json& arguments, std::optional<Seconds> limit) const {
    return subject_->run_for_value(script, arguments, limit);
}

std::vector<Element> Scope::find_by_script(const Script& script, const Json& arguments) const {
    const auto subjects = subject_->run_for_elements(script, arguments);
    return std::vector<Element>(subjects.begin(), subjects.end());
}

Pacer& Scope::pacer() const {
    return subject_->session()->pacer();
}

}  // namespace vantelo::browser
