#include "shell/view_refresh.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include "support/checks.h"

namespace vantelo::test {
namespace {

TEST(ViewRefresh, ARefreshDoneMeanwhileAnswersTheRequestsBeforeIt) {
    shell::ViewRefresh views;
    const QSignalSpy dashboard(&views, &shell::ViewRefresh::dashboard_stale);
    const QSignalSpy records(&views, &shell::ViewRefresh::publish_records_stale);
    views.refresh_dashboard();
    views.refresh_dashboard();
    views.refresh_publish_records();
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard.size(), 1);

    views.refresh_dashboard();
    views.refresh_publish_records();
    views.dashboard_refreshed();
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard.size(), 1);
    EXPECT_EQ(records.size(), 2);

    // A request after the refresh is still answered, once.
    views.refresh_dashboard();
    views.dashboard_refreshed();
    views.refresh_dashboard();
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard.size(), 2);
}

}  // namespace
}  // namespace vantelo::test
