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
    QString chrome_path() const { return path("chrome"); }
    // The arguments of each start through chrome_path, joined by blanks.
    QStringList chrome_starts() const;

private:
    DebugPortLease lease_;
    TempDir folder_;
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
