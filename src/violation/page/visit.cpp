#include "violation/page/visit.h"

#include <map>

#include "base/text.h"

namespace vantelo::violation {

bool Visit::poll(Seconds limit, Seconds interval, const std::function<bool()>& attempt) const {
    for (const Deadline deadline(clock, limit); !deadline.expired() && !stopped(); pause(interval)) {
        if (attempt()) return true;
    }
    return false;
}

const browser::Script& page_script(const QString& name) {
    static std::mutex mutex;
    static std::map<QString, browser::Script> loaded;
    const std::lock_guard lock(mutex);
    if (!loaded.contains(name)) {
        loaded.emplace(name,
                       browser::Script::load("violation/scripts/" + name + ".js", {"violation/scripts/prelude.js"}));
    }
    return loaded.at(name);
}

bool is_transient_page_error(const std::exception& error) {
    return dynamic_cast<const browser::ContextLostError*>(&error) ||
           dynamic_cast<const browser::StaleElementError*>(&error) ||
           dynamic_cast<const browser::DisconnectedError*>(&error) ||
           contains_any(error_message(error).toLower(),
                        {"页面被刷新", "页面上下文已失效", "target closed", "connection disconnected"});
}

}  // namespace vantelo::violation
