#include "support/publishing/account_profiles.h"

#include <QFile>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "publishing/chrome/profile_processes.h"
#include "support/browser/chrome_for_wine.h"
#include "support/browser/chromium.h"
#include "support/http_server.h"
#include "support/linux_programs.h"

namespace vantelo::test {
namespace {

constexpr int PORTS_PER_LEASE = 4;
// The lowest ports are left to whatever picks a port without a lease.
constexpr int FIRST_LEASED_PORT = publishing::DOUYIN_DEBUG_PORT_START + 45;

bool all_free(const publishing::DebugPortRange& range) try {
    for (int port = range.first; port <= range.last; ++port) publishing::free_port({port, port});
    return true;
} catch (const RuntimeError&) {
    return false;
}

}  // namespace

DebugPortLease::DebugPortLease(int count) {
    const int blocks = (count + PORTS_PER_LEASE - 1) / PORTS_PER_LEASE;
    for (int first = FIRST_LEASED_PORT; first + blocks * PORTS_PER_LEASE - 1 <= publishing::DOUYIN_DEBUG_PORT_END;
         first += PORTS_PER_LEASE) {
        range_ = {first, first + blocks * PORTS_PER_LEASE - 1};
        locks_.clear();
        bool held = true;
        for (int block = 0; held && block < blocks; ++block) {
            // Not the temporary folder, which each test program has to itself. Under Wine the same files, on the Z:
            // drive, which Wine locks as Linux does.
            held = locks_
                       .emplace_back(fmt("{}/tmp/vantelo-test-port-{}.lock", WINDOWS_BUILD ? "Z:" : "",
                                         first + block * PORTS_PER_LEASE))
                       .try_lock();
        }
        if (held && all_free(range_)) return;
    }
    throw RuntimeError("no debug ports left to lease");
}

QString install_test_chrome(const QString& folder, const QString& script) {
    const QString browser = join_path(folder, "chrome");
    platform::make_directories(folder);
    platform::write_file(browser, script.toUtf8());
    make_linux_executable(browser);
    if (!WINDOWS_BUILD) return browser;
    if (!chrome_for_wine_built()) throw RuntimeError("no Chrome for Wine: winegcc is missing (scripts/setup windows)");
    const QString chrome = join_path(folder, "chrome.exe");
    if (!QFile::exists(chrome)) platform::copy_file(chrome_for_wine(), chrome);
    return chrome;
}

TestProfiles::TestProfiles(int ports) : lease_(ports) {
    folder_.write("chrome-starts", "");
    const QString script = fmt(R"sh(#!/bin/sh
echo "$*" >> "$0-starts"
exec '{}' --ignore-certificate-errors-spki-list={} "$@"
)sh",
                               linux_path(chromium_wrapper()), test_public_key_digest());
    chrome_path_ = install_test_chrome(folder_.path(), script);
}

void TestProfiles::set_browser_script(const QString& script) {
    install_test_chrome(folder_.path(), script);
}

TestProfiles::~TestProfiles() {
    for (const QString& name : folder_.list("账号文件夹"))
        publishing::close_profile_chrome(join_path(profile_root(), name));
    remove_linux_folder(profile_root());
}

Account TestProfiles::account(const QString& name) {
    Account account;
    account.name = name;
    account.profile_dir = join_path(profile_root(), name);
    account.port = ports().first + accounts_++;
    if (!ports().contains(account.port)) throw RuntimeError("more accounts than leased ports");
    platform::make_directories(account.profile_dir);
    return account;
}

QStringList TestProfiles::chrome_starts() const {
    return split_lines(QString::fromUtf8(folder_.read("chrome-starts")));
}

}  // namespace vantelo::test
