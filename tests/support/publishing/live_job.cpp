#include "support/publishing/live_job.h"

#include "base/text.h"
#include "publishing/accounts/cookie_secret.h"
#include "publishing/chrome/profile_processes.h"
#include "support/browser/chromium.h"
#include "support/linux_programs.h"

namespace vantelo::test {

using namespace publishing;

LiveJob::LiveJob() {
    centre.add_account({.nickname = ACCOUNT, .works = {{"去年的作品", QDateTime::currentDateTime().addYears(-1)}}});
    // The Windows tests give the worker the Chrome for Wine, in front of the same Chromium.
    const QString chrome =
        WINDOWS_BUILD ? install_test_chrome(folder.path("chrome"),
                                            fmt("#!/bin/sh\nexec '{}' \"$@\"\n", linux_path(chromium_wrapper())))
                      : chromium_wrapper();
    folder.write("assets/endpoints.json", dump_json({{"creator_base_url", centre.url()}, {"chrome_path", chrome}}));
    job.account.port = ports_.range().first;
    job.account.cookie_secret = protect_cookies(centre.cookies(ACCOUNT));
}

LiveJob::~LiveJob() {
    worker.reap();
    close_profile_chrome(job.account.profile_dir);
    remove_linux_folder(job.account.profile_dir);
}

void LiveJob::submit() {
    earlier_results_ = events<FinishedEvent>().size();
    worker.run_signals().clear();
    worker.submit(job);
}

void LiveJob::pump_until(const std::function<bool()>& condition) {
    for (const Deadline deadline(300s); !condition();) {
        if (deadline.expired() || worker.exit_code()) throw TimeoutError("the worker did not get there:\n" + log());
        const auto event = worker.take_event(20ms);
        if (!event) continue;
        if (const auto* failed = std::get_if<FailedEvent>(&*event)) throw RuntimeError(log() + failed->error);
        receive(*event);
    }
}

void LiveJob::await_log(const QString& text) {
    const int earlier = log().count(text);
    pump_until([&] { return log().count(text) > earlier; });
}

RunResult LiveJob::await_result() {
    pump_until([this] { return events<FinishedEvent>().size() > earlier_results_; });
    return events<FinishedEvent>().back().result.value();
}

RunResult LiveJob::run() {
    submit();
    return await_result();
}

QStringList LiveJob::submitted() const {
    QStringList names;
    for (const Json& click : centre.events("publish_click")) names.append(to_text(click["form"]["media"][0]["name"]));
    return names;
}

std::vector<platform::ProcessId> LiveJob::chromium_processes() const {
    return profile_process_ids(job.account.profile_dir);
}

}  // namespace vantelo::test
