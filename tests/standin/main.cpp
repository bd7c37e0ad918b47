// Runs the stand-in servers by themselves, to try the program or the pages by hand. With --installation it also
// points an installed program at them, with logged-in accounts and a few clips: scripts/demo starts it so. Every
// server keeps its port and what the day changed in that folder (the creator centre its accounts, works and logins),
// so that a second start goes on with the same day.
#include <QCommandLineParser>
#include <QFile>
#include <iostream>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "publishing/accounts/account_service.h"
#include "publishing/accounts/cookie_secret.h"
#include "publishing/chrome/debug_ports.h"
#include "shell/app_identity.h"
#include "shell/app_paths.h"
#include "standin/chat_service.h"
#include "standin/cloud_service.h"
#include "standin/creator_centre/content_routes.h"
#include "standin/creator_centre/creator_centre.h"
#include "standin/management_service.h"
#include "standin/statistics_service.h"
#include "standin/update_feed.h"
#include "store/data_root.h"
#include "support/browser/chromium.h"
#include "support/toolbox/clips.h"

namespace vantelo::test {
namespace {

const QString STATE_FILE_NAME = "standin-state.json";

// The servers besides the creator centre, which only an installation uses, each with its state in the folder.
struct OtherServices {
    explicit OtherServices(const QString& folder)
        : cloud(join_path(folder, "standin-cloud.json")),
          chat(join_path(folder, "standin-chat.json")),
          statistics(HttpServer::Scheme::Https, join_path(folder, "standin-statistics.json")),
          management(join_path(folder, "standin-management.json")) {}

    CloudService cloud;
    ChatService chat;
    StatisticsService statistics;
    UpdateFeed feed{shell::APP_VERSION, shell::APP_VERSION_CODE};
    ManagementService management;
};

// Chromium off the network, with a window when there is a display, trusting the HTTPS stand-ins. As a browser under
// test it shows no bar about that flag.
QString write_chrome_wrapper(const QString& folder) {
    const QString script = fmt(R"sh(#!/bin/sh
[ -n "$DISPLAY" ] && export VANTELO_TEST_DISPLAY="$DISPLAY"
exec '{}' --test-type --ignore-certificate-errors-spki-list={} "$@"
)sh",
                               chromium_wrapper(), test_public_key_digest());
    const QString path = join_path(folder, "chrome");
    platform::write_file(path, script.toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Clips of an earlier start stay as they are.
QStringList make_clips(const QString& folder) {
    QStringList clips;
    for (int number = 1; number <= 4; ++number) {
        const QString path = join_path(folder, fmt("片段{}.mp4", number));
        clips << (QFile::exists(path) ? path : make_video(path, 3 + 2 * number, "320x240"));
    }
    return clips;
}

// Logged in as the fixtures log in: the cookie backup is stored, and the login read puts it into the profile.
void add_logged_in_accounts(const QString& folder, CreatorCentre& centre, const Endpoints& endpoints,
                            const QStringList& nicknames) {
    JsonStore store(shell::AppPaths{folder, folder}.config_file());
    publishing::AccountService service({store, endpoints}, data_profiles_dir(folder));
    for (int index = 0; index < nicknames.size(); ++index) {
        const QString& nickname = nicknames[index];
        // Still there from an earlier start, logged in as it was.
        if (centre.has_account(nickname)) continue;
        CreatorAccount site{.nickname = nickname, .douyin_id = fmt("dy_{}", 10001 + index)};
        site.works.push_back({"去年的作品", QDateTime::currentDateTime().addYears(-1)});
        // Something for the violation monitor to find.
        if (index == 0) site.works.push_back({"被限流的作品", QDateTime::currentDateTime().addDays(-2), "禁止播放"});
        centre.add_account(site);

        Account account{.name = nickname,
                        .profile_dir = join_path(data_profiles_dir(folder), nickname),
                        .status = ACCOUNT_STATUS_LOGGED_IN};
        account.douyin_id = site.douyin_id;
        account.followers = QString::number(site.followers);
        account.cookie_secret = publishing::protect_cookies(centre.cookies(nickname));
        platform::make_directories(account.profile_dir);
        store.upsert_account(account);
        service.confirm_login(publishing::ensure_debug_port(store, account));
    }
}

// Endpoints last: whoever waits for the file finds everything else in place.
void prepare_installation(const QString& folder, CreatorCentre& centre, OtherServices& services,
                          const QStringList& nicknames) {
    const shell::AppPaths paths{folder, folder};
    ensure_user_data_layout(folder, paths.config_template());
    const QString clips_dir = join_path(folder, "演示素材");
    platform::make_directories(clips_dir);
    const QStringList clips = make_clips(clips_dir);
    QByteArrayList videos;
    for (const QString& clip : clips.mid(0, 2)) videos << platform::read_file(clip);
    services.cloud.add_task("1", "云端混剪示例", videos);
    Json update_config = services.feed.client_config();
    update_config["auto_check"] = false;
    platform::write_file(paths.update_config_file(), dump_json(update_config));
    const QString ca_file = join_path(paths.assets_dir(), "standin-ca.pem");
    platform::copy_file(test_ca_file(), ca_file);

    const Endpoints endpoints{.creator_base_url = centre.url(),
                              .douyin_base_url = centre.url(),
                              .cloud_base_url = services.cloud.base_url(),
                              .statistics_base_url = services.statistics.url(),
                              .ip_echo_url = services.management.echo_url(),
                              .ipv4_echo_url = services.management.echo_url(),
                              .ip_location_base_url = services.management.location_url(),
                              .chrome_path = write_chrome_wrapper(folder),
                              .ca_file = ca_file};
    add_logged_in_accounts(folder, centre, endpoints, nicknames);
    JsonStore config(paths.config_file());
    config.set_ai_copywriting_config({"deepseek", services.chat.api_base(), "demo", "demo-key"});
    config.set_proxy_service_config({.url = services.management.url()});

    const Json written{{"creator_base_url", endpoints.creator_base_url},
                       {"douyin_base_url", endpoints.douyin_base_url},
                       {"cloud_base_url", endpoints.cloud_base_url},
                       {"statistics_base_url", endpoints.statistics_base_url},
                       {"chrome_path", endpoints.chrome_path},
                       {"ca_file", endpoints.ca_file},
                       {"ip_echo_url", endpoints.ip_echo_url},
                       {"ipv4_echo_url", endpoints.ipv4_echo_url},
                       {"ip_location_base_url", endpoints.ip_location_base_url}};
    platform::write_file_atomically(join_path(paths.assets_dir(), "endpoints.json"), dump_json(written));
}

}  // namespace
}  // namespace vantelo::test

int main(int count, char** arguments) {
    using namespace vantelo;
    platform::prepare_process();
    const QCoreApplication application(count, arguments);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{"port", "The loopback port; a free one by default.", "PORT", "0"},
         {"ledger", "Gets one JSON line for each event.", "FILE"},
         {"account", "A nickname; may be repeated.", "NAME", "演示账号"},
         {"installation",
          "Points the installed program in FOLDER at the stand-ins, with the accounts logged in. Started again on the "
          "same FOLDER, it goes on where it stopped.",
          "FOLDER"}});
    parser.process(application);

    try {
        const QString installation = parser.value("installation");
        test::CreatorCentre centre(
            {.port = parser.value("port").toInt(),
             .ledger_file = parser.value("ledger"),
             .state_file = installation.isEmpty() ? QString() : join_path(installation, test::STATE_FILE_NAME),
             .extend = test::add_content_routes});
        std::cout << "creator_base_url: " << centre.url().toStdString() << std::endl;
        std::optional<test::OtherServices> services;
        if (parser.isSet("installation")) {
            // The logins are put into the profiles without showing a window.
            platform::set_environment_variable("DISPLAY", "");
            services.emplace(installation);
            test::prepare_installation(installation, centre, *services, parser.values("account"));
        } else {
            for (const QString& nickname : parser.values("account")) centre.add_account({.nickname = nickname});
        }
        for (const QString& nickname : parser.values("account")) {
            std::cout << nickname.toStdString() << " logs in at " << centre.login_url(nickname).toStdString()
                      << std::endl;
        }
        std::cout << "ready" << std::endl;
        return application.exec();
    } catch (const Error& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
}
