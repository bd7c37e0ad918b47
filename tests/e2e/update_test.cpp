// From the automatic check, through the update program and the health check, to a running new build.
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/files.h"
#include "platform/process_table.h"
#include "shell/app_identity.h"
#include "standin/update_feed.h"
#include "support/app/installation.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/update_package.h"

// Its feed is an HTTPS stand-in, which the Windows build of the tests cannot serve: the Linux build runs it against the
// Windows installation too (VANTELO_INSTALLATION=windows).
#ifndef _WIN32
namespace vantelo::test {
namespace {

constexpr int NEXT_CODE = 3007101;

struct SelfUpdate : testing::Test {
    SelfUpdate() {
        installation.add_account("小店");
        platform::write_file_atomically(installation.program(), old_build);
        installation.set_endpoint("ca_file", installation.program_path(test_ca_file()));
        platform::write_file(installation.path("assets/update_config.json"), dump_json(feed.client_config()));

        UpdatePackage universal(-1, NEXT_CODE);
        universal.replace(program_name(), new_build);
        feed.add_universal(universal.write(work.path("universal.zip")));
    }

    QString program_name() const { return QFileInfo(installation.program()).fileName(); }

    // Without its symbols a build is quicker to diff.
    QByteArray stripped(const QString& program) const {
        const QString strip = installation.kind() == InstallationKind::Windows ? "x86_64-w64-mingw32-strip" : "strip";
        platform::run_process({.program = strip, .arguments = {"-o", work.path("stripped"), program}}, 120s);
        return work.read("stripped");
    }

    std::optional<platform::ProcessId> running_program() const {
        for (const platform::ProcessInfo& process : platform::list_processes()) {
            // Wine pads the command line that it writes over its loader's with empty words.
            if (installation.is_program(process) &&
                QStringList(process.arguments).filter(QRegularExpression(".")).size() == 1)
                return process.id;
        }
        return std::nullopt;
    }

    void expect_update() {
        const auto accounts = [&] {
            return member(parse_json(platform::read_file(installation.paths().config_file())), "accounts");
        };
        const Json before = accounts();
        const auto old_program = installation.start_other(installation.kind_program("agreeing_operator"),
                                                          {installation.program_path(installation.path())});
        const QString error_file = installation.path("assets/update_error.txt");
        ASSERT_TRUE(eventually([&] { return running_program() || QFile::exists(error_file); }, 240s))
            << installation.run_log();
        ASSERT_FALSE(QFile::exists(error_file)) << QString(platform::read_file(error_file));

        const platform::ProcessId program = running_program().value();
        EXPECT_FALSE(platform::wait_for_processes({program}, 2s).empty());
        platform::end_process_tree(program, 5s);
        EXPECT_EQ(old_program.exit_code(), 0);
        EXPECT_TRUE(platform::read_file(installation.program()) == new_build);
        EXPECT_EQ(accounts(), before);
    }

    TempDir work;
    Installation installation;
    UpdateFeed feed{"V3.0.72", NEXT_CODE};
    QByteArray old_build = stripped(installation.program());
    QByteArray new_build = stripped(installation.kind_program("next_build"));
};

}  // namespace

TEST_F(SelfUpdate, ADeltaLeadsToTheNewBuild) {
    UpdatePackage delta(shell::APP_VERSION_CODE, NEXT_CODE);
    delta.patch(program_name(), old_build, new_build);
    feed.add_delta(shell::APP_VERSION_CODE, delta.write(work.path("delta.zip")));
    expect_update();
    EXPECT_EQ(feed.downloads(), 1);
}

TEST_F(SelfUpdate, AnInstallationThatDiffersFromTheDeltasBaseGetsTheUniversalPackage) {
    UpdatePackage delta(shell::APP_VERSION_CODE, NEXT_CODE);
    delta.patch(program_name(), "the program as it was released", "the next one");
    feed.add_delta(shell::APP_VERSION_CODE, delta.write(work.path("delta.zip")));
    expect_update();
    EXPECT_EQ(feed.downloads(), 2);
}

}  // namespace vantelo::test
#endif
