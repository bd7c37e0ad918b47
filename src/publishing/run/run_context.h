// What every step of an account run works with.
#pragma once

#include "base/endpoints.h"
#include "base/random.h"
#include "publishing/run/creator_session.h"
#include "publishing/worker/run_signals.h"
#include "publishing/worker/worker_progress_store.h"
#include "store/records/publish_record_store.h"

namespace vantelo::publishing {

struct RunContext {
    const AccountJob& job;
    const Endpoints& endpoints;
    WorkerProgressStore& store;
    PublishRecordStore& records;
    CreatorSession& session;
    RunSignals run_signals;
    Clock& clock;
    Random& random;
    StopToken stop = run_signals.stop_token();
    // The site's clock minus ours, in seconds, once the run has read it: the works list shows the site's time.
    mutable double site_clock_offset = 0;
    // The site's day, once its clock was read.
    mutable std::optional<QDate> site_day;
    // The task's posts of the account today before this run: the window's count, or the site's day's records.
    mutable int published_before = job.published_today;

    const QString& account_name() const { return job.account.name; }
    bool stop_requested() const { return stop.stop_requested(); }

    // With the account's name in front.
    template <typename... Arguments>
    void log(const QString& pattern, const Arguments&... arguments) const {
        store.worker_log(fmt("【{}】{}", account_name(), fmt(pattern, arguments...)));
    }

    // A time of our clock, as the site's clock would have shown it.
    double on_site_clock(double epoch) const { return epoch + site_clock_offset; }

    QString upload_page_url() const { return endpoints.creator_base_url + creator_page::VIDEO_UPLOAD_PATH; }
    void open_upload_page() const { session.navigate(upload_page_url(), stop); }
    // From the click on, the platform may have the post, whatever happens next.
    bool publish_clicked(const CurrentRow& row) const { return row.bound && session.current_media_publish_clicked(); }
};

}  // namespace vantelo::publishing
