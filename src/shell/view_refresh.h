// Tells the pages that what they show is out of date, without the caller knowing the pages.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

namespace vantelo::shell {

// A signal comes at the next turn of the event loop, and once however often it was asked for.
class ViewRefresh : public QObject {
    Q_OBJECT

public:
    ViewRefresh();

    void refresh_task_page() { request(&ViewRefresh::task_page_stale); }
    void refresh_dashboard() { request(&ViewRefresh::dashboard_stale); }
    void refresh_accounts() { request(&ViewRefresh::accounts_stale); }
    void refresh_publish_records() { request(&ViewRefresh::publish_records_stale); }
    void refresh_poi_library() { request(&ViewRefresh::poi_library_stale); }

    // The dashboard has just been refreshed by other means: what was asked of it until now is done.
    void dashboard_refreshed() { withdraw(&ViewRefresh::dashboard_stale); }

    // The task page, the publish records and the dashboard.
    void refresh_runtime_views();
    // The same, at most once in 350 ms.
    void publish_progress();

signals:
    void task_page_stale();
    void dashboard_stale();
    void accounts_stale();
    void publish_records_stale();
    void poi_library_stale();

private:
    using Signal = void (ViewRefresh::*)();
    void request(Signal signal);
    void withdraw(Signal signal);

    std::vector<Signal> requested_;
    QTimer runtime_ui_refresh_timer_;
};

}  // namespace vantelo::shell
