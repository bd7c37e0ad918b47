#include "app/application.h"
#include "app/wiring.h"
#include "shell/app_identity.h"
#include "violation/scan/profile_browsers.h"
#include "violation/ui/violation_page.h"

namespace vantelo::app {
namespace {

using namespace violation;

class DeskSide final : public PublishingSide {
public:
    explicit DeskSide(shell::PublishingDesk& desk) : desk_(desk) {}

    QStringList running_accounts() const override {
        QStringList names;
        for (const auto& [key, job] : desk_.jobs.running_tasks()) names.append(job.context.account.name);
        return names;
    }
    QStringList queued_accounts() const override {
        QStringList names;
        for (const shell::QueuedJob& job : desk_.jobs.task_queue()) names.append(job.context.account.name);
        return names;
    }
    bool browsers_free() const override { return desk_.maintenance.browsers_free(); }
    int max_concurrent_accounts() const override { return desk_.guard.max_concurrent_accounts(); }
    void set_held(bool held) override { held ? desk_.maintenance.raise() : desk_.maintenance.lower(); }

private:
    shell::PublishingDesk& desk_;
};

MonitorContext make_context(Application& app) {
    const QString assets = app.paths.user_data_assets_dir();
    return {.data_root = app.paths.user_data_root,
            .creator_base_url = app.endpoints.creator_base_url,
            .client_version = shell::APP_VERSION,
            .clock = app.clock,
            .browsers = app.own<ProfileBrowsers>(app.endpoints, app.store, app.clock),
            .records = app.own<ViolationRecordStore>(join_path(assets, "violation_monitor.db"), app.clock),
            .statistics = app.own<StatisticsSender>(join_path(assets, "statistics_outbox.db"), app.store,
                                                    net::HttpClient(app.endpoints.ca_file), app.clock)};
}

}  // namespace

MaintenanceBarrier& wire_violation_monitor(Application& app) {
    auto& state = app.own<MonitorState>(make_context(app), app.store, app.own<DeskSide>(app.desk));
    auto& scans = app.own<ScanController>(state, app.prompts);
    auto& barrier = app.own<MaintenanceBarrier>(state, scans);
    auto* page =
        new ViolationPage(state, scans, barrier, app.prompts, app.window.page_parent(shell::PageId::Violations));
    app.window.set_page(shell::PageId::Violations, page, [page] { page->refresh(); });

    QObject::connect(&state, &MonitorState::log, &app.log, &shell::RunLog::append_log);
    QObject::connect(&app.desk.maintenance, &shell::MaintenanceHold::drained, &barrier,
                     &MaintenanceBarrier::try_start_scheduled_violation_scan);
    app.shutdown.add(shell::ShutdownStage::Timers, [&app, &barrier] {
        barrier.stop_timers();
        app.desk.maintenance.disconnect(&barrier);
    });
    app.shutdown.add(shell::ShutdownStage::Scans, [&scans, &state] {
        scans.shut_down();
        state.context.statistics.shut_down();
    });
    if (!app.options.health_check) barrier.start_timers();
    return barrier;
}

}  // namespace vantelo::app
