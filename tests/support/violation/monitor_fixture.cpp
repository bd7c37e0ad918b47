#include "support/violation/monitor_fixture.h"

#include "standin/creator_centre/content_routes.h"

namespace vantelo::test {

MonitorFixture::MonitorFixture(Clock& clock, bool member)
    : clock(clock),
      store(root.write("assets/config.json", member ? R"({"member_auth": {"username": "u", "user_id": "7"}})" : "{}"),
            clock),
      records(root.path("assets/violation_monitor.db"), clock),
      statistics(root.path("assets/statistics_outbox.db"), store, net::HttpClient(test_ca_file()), clock),
      centre({.extend = add_content_routes}),
      account{.name = site.nickname,
              .profile_dir = root.path("planted-profile"),
              .port = 8555,
              .status = ACCOUNT_STATUS_LOGGED_IN,
              .proxy_id = "planted-proxy",
              .cookie_secret = "dpapi:planted-cookie"},
      context{root.path(), centre.url(), "V1", clock, *this, records, statistics} {
    store.upsert_account(account);
    centre.add_account(site);
}

browser::Browser MonitorFixture::open(const Account&, const violation::LogSink&) {
    if (on_open) on_open();
    const browser::Browser browser = chromium.emplace().attach(clock);
    if (logged_in) browser.latest_tab().set_cookies(centre.cookies(site.nickname));
    return browser;
}

CreatorWork& MonitorFixture::add_work(const QString& title, const QString& status) {
    const QDateTime time = QDateTime(QDate(2026, 3, 1), QTime(23, 0)).addSecs(-60 * std::ssize(site.works));
    return site.works.emplace_back(CreatorWork{.title = title, .published_at = time, .status = status});
}

void MonitorFixture::update_site() {
    centre.change(site.nickname, [&](CreatorAccount& listed) {
        listed = site;
        if (!listed.page.contains("dialect")) listed.page["dialect"] = dialect;
    });
}

void MonitorFixture::bind_to(const StatisticsService& service) {
    store.set_statistics_sync_config({.source_member_id = "7",
                                      .base_url = service.url(),
                                      .installation_id = "i1",
                                      .member_binding_id = "m1",
                                      .token = StatisticsService::TOKEN});
}

QStringList MonitorFixture::deleted_titles() const {
    QStringList titles;
    for (const Json& event : centre.events("deletion")) titles.append(to_text(event["title"]));
    return titles;
}

QStringList MonitorFixture::handling() const {
    QStringList lines;
    for (const auto& record : records.all_records()) lines.append(record.work_title + ' ' + record.handling_status);
    lines.sort();
    return lines;
}

}  // namespace vantelo::test
