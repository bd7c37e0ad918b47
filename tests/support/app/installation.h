// A copy of the staged installation whose accounts are logged in at a stand-in creator centre. For tests/e2e/.
#pragma once

#include "app/application.h"
#include "platform/process_table.h"
#include "standin/creator_centre/creator_centre.h"
#include "support/paths.h"
#include "support/publishing/account_profiles.h"
#include "support/shell/fake_prompts.h"

namespace vantelo::test {

// Which build the installed-program tests install: VANTELO_INSTALLATION=windows takes the Windows build's
// build-windows/stage and runs it under Wine (scripts/wine), with the Chrome for Wine as its Chrome; anything else
// takes this build's own. The Windows build of the tests always installs the Windows build. The stand-ins stay in
// the test's process either way.
enum class InstallationKind { Linux, Windows };
InstallationKind installation_kind();

// Each installed-program test runs once for each kind. Against the Windows installation, a test that opens the window
// in its own process runs in the Windows build of the tests, under Wine, since that window is the program's own code;
// a test that starts the installed program as a process of its own runs in the Linux build, which can also run the
// Linux programs (FFmpeg, openssl, the HTTPS stand-ins) that such a test may need. Each returns why the test does not
// run in this build, or empty when it does.
QString in_process_window_missing();
QString separate_process_elsewhere();

// The first statement of a test that opens the window in its own process.
#define SKIP_WITHOUT_IN_PROCESS_WINDOW()                                                          \
    if (const QString missing = ::vantelo::test::in_process_window_missing(); !missing.isEmpty()) \
    GTEST_SKIP() << missing.toStdString()
// The first statement of a test that starts the installed program as a process.
#define SKIP_WHERE_SEPARATE_PROCESS_RUNS_ELSEWHERE()                                                   \
    if (const QString elsewhere = ::vantelo::test::separate_process_elsewhere(); !elsewhere.isEmpty()) \
    GTEST_SKIP() << elsewhere.toStdString()

// For an Application in a test's own process that publishes through the installed program's workers. The machine
// always reads as idle, since tests run side by side.
app::ApplicationOptions options_for_installation(const QString& folder);

class Installation {
public:
    // With debug ports for `accounts` accounts.
    explicit Installation(CreatorCentreOptions centre_options = {}, int accounts = 4);
    // Leaves no window, no worker and no Chromium behind.
    ~Installation();

    QString path(const QString& relative = {}) const { return profiles_.path(relative); }
    shell::AppPaths paths() const { return {path(), path()}; }
    QString program() const;
    InstallationKind kind() const { return kind_; }
    // A path of the installation as the installed program spells it: under Wine, on the Z: drive.
    QString program_path(const QString& linux_path) const;
    // How to run the installed program, or another Windows program, so that it starts: under Wine through
    // scripts/wine. Any other program is started as it is.
    // Whether the process is the installed program (under Wine, its Windows process).
    bool is_program(const platform::ProcessInfo& process) const;
    // A program of tests/*/programs/ for the installation's kind.
    QString kind_program(const QString& name) const;
    platform::ProcessOptions command(const QString& program, const QStringList& arguments = {},
                                     const QMap<QString, QString>& environment = {}) const;

    // A key of "endpoints.json", for whatever starts afterwards.
    void set_endpoint(const char* key, const QString& value);

    // As many as the constructor was told, each known to the centre by the same name.
    Account add_account(const QString& name);
    // One row with a video of its own for each entry of `row_accounts`: "{name}-{row id}.mp4". Returns the path.
    QString add_task(const QString& name, const QStringList& row_accounts,
                     const TaskSettings& settings = {.interval = "1"});

    // The whole program's window in this process, shown, where a test can click it and answer its `prompts`.
    app::Application& open_window();
    void close_window();
    // The installed program itself, or another that is to end with the installation.
    platform::Process start(const QStringList& arguments = {}) { return start_other(program(), arguments); }
    platform::Process start_other(const QString& program, const QStringList& arguments,
                                  const QMap<QString, QString>& environment = {});
    // The window as a process of its own, in which the operator has started every task. `stall_file`, when given,
    // keeps the longest time for which its event loop did not come round.
    // `environment` goes to the window and, through it, to its workers.
    platform::Process start_publishing_window(const QString& stall_file = {}, QMap<QString, QString> environment = {});
    // tests/e2e/programs/publishing_window of the installation's kind: arguments as the installed program spells them.
    QString publishing_window() const;

    // The video of every publish click that the centre received, in order.
    QStringList submitted() const;
    std::vector<platform::ProcessId> workers() const;
    // The main process of each Chromium on the account's profile, or on any.
    // Under Wine, the browsers are the Linux Chromiums behind the Chrome for Wine.
    std::vector<platform::ProcessId> browsers(const QString& account_name = {}) const;
    QString run_log() const;

    // From one look at the process table: the workers, the main process of each Chromium on one of the profiles, and
    // every process of those Chromiums.
    struct Processes {
        std::vector<platform::ProcessId> workers;
        std::vector<platform::ProcessId> browsers;
        std::vector<platform::ProcessId> browser_trees;
    };
    Processes processes() const;

    CreatorCentre centre;
    FakePrompts prompts;

    // Secrets that the installed program can read back: the account field cookie_secret, and any other protected
    // value (a proxy's password_secret). Under Wine, by DPAPI through the Windows build.
    QString protect_cookies(const Json& cookies) const;
    QString protect_secret(const QString& secret) const;

private:
    void change_store(const std::function<void(JsonStore&)>& change);
    // tests/e2e/programs/protected_cookies of the Windows build, with `arguments` before the file it writes.
    QString protected_by_windows_build(const QStringList& arguments) const;

    // Whether this process is a Linux one that runs the Windows installation under Wine.
    bool from_linux_under_wine() const { return kind_ == InstallationKind::Windows && !WINDOWS_BUILD; }

    const InstallationKind kind_ = installation_kind();
    TestProfiles profiles_;
    std::vector<platform::Process> started_;
    std::unique_ptr<app::Application> app_;
};

}  // namespace vantelo::test
