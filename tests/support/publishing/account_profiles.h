// Accounts with real profiles, on debug ports that no other test of this machine uses.
#pragma once

#include "platform/file_lock.h"
#include "publishing/chrome/debug_ports.h"
#include "support/temp_dir.h"

namespace vantelo::test {

// A few ports of the product's range, held against all tests of all checkouts.
class DebugPortLease {
public:
    // Rounded up to whole blocks of four, which are what the lock files guard.
    explicit DebugPortLease(int count = 4);
    const publishing::DebugPortRange& range() const { return range_; }

private:
    std::vector<platform::FileLock> locks_;
    publishing::DebugPortRange range_;
};

// Makes `folder` hold a Chrome whose browser is the Linux shell script `script`, and returns what to give as
// Endpoints::chrome_path: in the Linux build the script itself, "chrome"; in the Windows build the Chrome for Wine,
// "chrome.exe", which runs the script beside it. The script's paths are Linux paths (linux_path()).
QString install_test_chrome(const QString& folder, const QString& script);

// A data root. Every Chromium on one of its profiles ends with it.
class TestProfiles {
public:
    explicit TestProfiles(int ports = 4);
    ~TestProfiles();

    // With an empty profile folder and the next leased port; not stored anywhere.
    Account account(const QString& name);

    QString path(const QString& relative = {}) const { return folder_.path(relative); }
    QString profile_root() const { return path("账号文件夹"); }
    const publishing::DebugPortRange& ports() const { return lease_.range(); }

    // For Endpoints::chrome_path: the test Chromium, trusting the HTTPS test servers.
    QString chrome_path() const { return chrome_path_; }
    // Puts `script` in place of the test Chromium behind chrome_path.
    void set_browser_script(const QString& script);
    // The arguments of each start through chrome_path, joined by blanks.
    QStringList chrome_starts() const;

private:
    DebugPortLease lease_;
    TempDir folder_;
    QString chrome_path_;
    int accounts_ = 0;
};

// Real waits, but limits that last ten times as long: Chromium starts slowly on a loaded machine.
class PatientClock final : public Clock {
public:
    double epoch() const override { return system_clock().epoch(); }
    Seconds monotonic() const override { return system_clock().monotonic() / 10; }
    bool wait(const Event& event, Seconds limit) override { return event.wait(limit); }
};

}  // namespace vantelo::test
