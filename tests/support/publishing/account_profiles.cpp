#include "support/publishing/account_profiles.h"

#include <QFile>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "publishing/chrome/profile_processes.h"
#include "support/browser/chrome_for_wine.h"
#include "support/browser/chromium.h"
#include "support/http_server.h"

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

TestProfiles::TestProfiles(int ports) : lease_(ports) {
    folder_.write("chrome-starts", "");
    // The Windows build of the tests has no HTTPS stand-ins, and no openssl to make their key.
    const QString script =
        fmt(R"sh(#!/bin/sh
echo "$*" >> "$0-starts"
exec '{}' {} "$@"
)sh",
            unix_path(chromium_wrapper()),
            WINDOWS_BUILD ? "" : "--ignore-certificate-errors-spki-list=" + test_public_key_digest());
    QFile::setPermissions(folder_.write("chrome", script.toUtf8()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TestProfiles::~TestProfiles() {
    for (const QString& name : folder_.list("账号文件夹"))
        publishing::close_profile_chrome(join_path(profile_root(), name));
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
