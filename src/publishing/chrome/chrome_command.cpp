#include "publishing/chrome/chrome_command.h"

#include <QFileInfo>

#include "base/text.h"
#include "platform/chrome_locations.h"
#include "platform/system.h"

namespace vantelo::publishing {
namespace {

const QStringList NO_GREETINGS = {"--no-first-run", "--no-default-browser-check"};
const QStringList FOR_PUBLISHING = {"--disable-popup-blocking", "--window-size=1920,1080"};
const QString HEADLESS = "--headless=new";
const QString NEW_WINDOW = "--new-window";
const QString BLANK_PAGE = "about:blank";

QStringList flags_and_start_page(const Endpoints& endpoints, ChromeUse use) {
    QStringList arguments;
    switch (use) {
        case ChromeUse::AccountCreation:
            return arguments << NEW_WINDOW << NO_GREETINGS << endpoints.douyin_base_url + '/';
        case ChromeUse::VisibleOpen:
            return arguments << NEW_WINDOW << NO_GREETINGS << creator_home_url(endpoints);
        case ChromeUse::LoginCheck:
            return arguments << HEADLESS << NO_GREETINGS << creator_home_url(endpoints);
        case ChromeUse::Publishing:
            return arguments << NO_GREETINGS << FOR_PUBLISHING << BLANK_PAGE;
        case ChromeUse::HeadlessPublishing:
            return arguments << NO_GREETINGS << FOR_PUBLISHING << HEADLESS << BLANK_PAGE;
    }
    return arguments;
}

platform::ProcessOptions chrome_command(const Endpoints& endpoints, const QStringList& proxy_flags,
                                        const QStringList& arguments) {
    platform::ProcessOptions command;
    command.program = chrome_path(endpoints);
    command.arguments = proxy_flags;
    // Chrome refuses to start as the Linux superuser otherwise.
    if (platform::running_as_root()) command.arguments << "--no-sandbox";
    command.arguments << arguments;
    // Chrome takes the files to upload by name, and a name that its locale cannot spell arrives empty.
    command.environment = platform::utf8_locale_environment();
    return command;
}

}  // namespace

QString chrome_path(const Endpoints& endpoints) {
    const QStringList places =
        endpoints.chrome_path.isEmpty() ? platform::chrome_locations() : QStringList{endpoints.chrome_path};
    for (const QString& place : places) {
        if (QFileInfo(place).isFile()) return place;
    }
    throw FileNotFoundError("没有找到谷歌浏览器，请先安装 Google Chrome。");
}

// Never add --remote-allow-origins: with it, any web page could drive the logged-in browser.
platform::ProcessOptions account_chrome_command(const Endpoints& endpoints, const Account& account, ChromeUse use,
                                                const QStringList& proxy_flags) {
    // Chrome would fall back to the user's personal profile.
    if (trim(account.profile_dir).isEmpty()) throw ValueError(fmt("账号“{}”没有浏览器资料目录。", account.name));
    const QStringList identity = {"--user-data-dir=" + account.profile_dir,
                                  fmt("--remote-debugging-port={}", account.port)};
    return chrome_command(endpoints, proxy_flags, identity + flags_and_start_page(endpoints, use));
}

platform::ProcessOptions page_dump_command(const Endpoints& endpoints, const QString& profile_dir,
                                           const QStringList& proxy_flags, const QString& url) {
    QStringList arguments = {HEADLESS, "--disable-gpu", "--disable-quic", "--disable-logging", "--log-level=3"};
    arguments << NO_GREETINGS << "--disable-features=OptimizationHints,MediaRouter"
              << "--user-data-dir=" + profile_dir << proxy_flags << "--dump-dom" << url;
    platform::ProcessOptions command = chrome_command(endpoints, {}, arguments);
    command.output = platform::Output::Capture;
    return command;
}

QString creator_home_url(const Endpoints& endpoints) {
    return endpoints.creator_base_url + "/creator-micro/home";
}

}  // namespace vantelo::publishing
