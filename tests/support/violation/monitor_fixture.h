// A data root with the monitor's stores, an account on the stand-in creator centre, and real Chromium to visit it.
#pragma once

#include "standin/creator_centre/creator_centre.h"
#include "standin/statistics_service.h"
#include "store/config/json_store.h"
#include "support/browser/chromium.h"
#include "violation/control/publishing_side.h"
#include "violation/scan/monitor_context.h"

namespace vantelo::test {

// Publishing as a test says that it is.
struct FakePublishing final : violation::PublishingSide {
    QStringList running_accounts() const override { return running; }
    QStringList queued_accounts() const override { return queued; }
    bool browsers_free() const override { return running.isEmpty(); }
    int max_concurrent_accounts() const override { return 4; }
    void set_held(bool now_held) override { held = now_held; }

    QStringList running;
    QStringList queued;
    bool held = false;
};

class MonitorFixture : public violation::AccountBrowsers {
public:
    // With a `member`, whose id is "7", scans report statistics.
    explicit MonitorFixture(Clock& clock, bool member = false);

    browser::Browser open(const Account& opened, const violation::LogSink& log) override;
    void close(const Account&) override { chromium.reset(); }

    // Appends a work that is published a minute before the last one, unless told otherwise.
    CreatorWork& add_work(const QString& title, const QString& status = "已发布");
    // Gives the site the works and switches as they are here.
    void update_site();
    void bind_to(const StatisticsService& service);

    QStringList deleted_titles() const;
    // "{title} {handling status}" of every record, sorted.
    QStringList handling() const;

    Clock& clock;
    TempDir root;
    JsonStore store;
    violation::ViolationRecordStore records;
    violation::StatisticsSender statistics;
    CreatorCentre centre;
    CreatorAccount site{.nickname = "小店"};
    Account account;
    const violation::MonitorContext context;
    std::optional<Chromium> chromium;
    bool logged_in = true;
    // The markup that the content page speaks, unless the site's switches name one.
    QString dialect = "a";
    // Runs when a browser is asked for, and may throw in its place.
    std::function<void()> on_open;
};

}  // namespace vantelo::test
