// What every step of a visit to one account's pages shares.
#pragma once

#include <functional>

#include "browser/page.h"
#include "store/account.h"

namespace vantelo::violation {

using LogSink = std::function<void(const QString&)>;
// Where an account's scan stands, as "读取作品列表 · 已读 3 条", for the page that follows the scan.
using StageSink = std::function<void(const QString& account_name, const QString& stage)>;

// A stop ends waits and loops at their next poll, but never a page step in the middle.
struct Visit {
    Account account;
    QString creator_base_url;
    Clock& clock;
    StopToken stop;
    LogSink sink;
    StageSink stages = {};

    // Puts the account's name in front.
    void log(const QString& message) const { sink("【" + account.name + "】" + message); }
    void stage(const QString& stage) const {
        if (stages) stages(account.name, stage);
    }
    bool stopped() const { return stop.stop_requested(); }
    void pause(Seconds duration) const { clock.sleep(duration, stop); }

    // Tries until `attempt` holds, `limit` has passed or a stop is requested.
    bool poll(Seconds limit, Seconds interval, const std::function<bool()>& attempt) const;
};

// The script "violation/scripts/{name}.js" with the shared prelude.
const browser::Script& page_script(const QString& name);

// The page changed under us; another look may succeed.
bool is_transient_page_error(const std::exception& error);

// For steps whose failure changes nothing: the step's result, or an empty one.
template <typename Step>
auto ignoring_errors(Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const Error&) {
        return decltype(step())();
    }
}

}  // namespace vantelo::violation
