#include "platform/files.h"

#include <map>

#include "platform/digest.h"
#include "platform/process.h"
#include "platform/secrets.h"
#include "platform/system.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
using namespace platform;

TEST(Files, ReplacingLeavesNothingBehindAndRenamingNeverOverwrites) {
    const TempDir folder;
    write_file_atomically(folder.write("a", "old"), "new");
    make_directories(folder.path("folder/inner"));
    EXPECT_THROW(write_file_atomically(folder.path("folder"), "x"), IoError);
    EXPECT_THROW(rename_without_replacing(folder.write("b", "other"), folder.path("a")), FileExistsError);
    EXPECT_THROW(read_file(folder.path("c")), FileNotFoundError);
    EXPECT_EQ(folder.read("a"), "new");
    EXPECT_EQ(folder.list(), QStringList({"a", "b", "folder"}));
}

TEST(Files, ACopyKeepsTimeAndModeAndNeverEmptiesItsSource) {
    const TempDir folder;
    QFile source(folder.write("source", "content"));
    const QDateTime time(QDate(2020, 1, 2), QTime(3, 4));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite) && source.setFileTime(time, QFile::FileModificationTime));
    source.close();
    source.setPermissions(source.permissions() | QFile::ExeOwner);

    copy_file(source.fileName(), folder.write("copy", "something longer"));
    EXPECT_EQ(folder.read("copy"), "content");
    EXPECT_EQ(QFileInfo(folder.path("copy")).lastModified(), time);
    EXPECT_EQ(QFile::permissions(folder.path("copy")), QFile::permissions(source.fileName()));
    EXPECT_THROW(copy_file(source.fileName(), folder.path("./source")), IoError);
    EXPECT_EQ(folder.read("source"), "content");
}

TEST(Files, TimesInMillisecondsAgreeWithThoseInLocalTime) {
    const TempDir folder;
    QFile file(folder.write("file", "content"));
    const QDateTime time(QDate(2020, 1, 2), QTime(3, 4, 5, 678));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFile::FileModificationTime));
    file.close();

    const std::optional<FileTimes> times = file_times(file.fileName());
    ASSERT_TRUE(times);
    EXPECT_EQ(times->modified, time.toMSecsSinceEpoch());
    EXPECT_EQ(times->created, creation_time(file.fileName()).toMSecsSinceEpoch());
    EXPECT_FALSE(file_times(folder.path("missing")));
}

TEST(Files, AFolderListsItsFilesWithTheTimesOfEach) {
    const TempDir folder;
    QFile file(folder.write("任务.xlsx", "content"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 678)), QFile::FileModificationTime));
    file.close();
    folder.write("任务.xlsx.lock", "");
    make_directories(folder.path("inner.xlsx"));

    std::map<QString, std::pair<qint64, qint64>> listed;
    for (const FolderFile& each : folder_files(folder.path()))
        listed[each.name] = {each.times.created, each.times.modified};
    std::map<QString, std::pair<qint64, qint64>> asked;
    for (const QString name : {"任务.xlsx", "任务.xlsx.lock"}) {
        const std::optional<FileTimes> times = file_times(folder.path(name));
        ASSERT_TRUE(times);
        asked[name] = {times->created, times->modified};
    }
    EXPECT_EQ(listed, asked);
    EXPECT_TRUE(folder_files(folder.path("missing")).empty());
}

TEST(Files, PathsAreComparedByWhereTheyLead) {
    const TempDir folder;
    make_directories(folder.path("shop1"));
    QFile::link(folder.path("shop1"), folder.path("alias"));
    EXPECT_EQ(path_key(folder.path("alias/new/../x/")), path_key(folder.path("shop1/x")));
    EXPECT_TRUE(is_within(folder.path("alias/x"), folder.path("shop1")));
    EXPECT_FALSE(is_within(folder.path("shop10"), folder.path("shop1")));
    EXPECT_GT(free_space(folder.path("not/there/yet")), 0);
}

TEST(Digest, MatchesThePublishedVectors) {
    const TempDir folder;
    EXPECT_EQ(sha1_hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha256_of_file(folder.write("a", QByteArray(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Secrets, ATamperedSecretDoesNotOpen) {
    const QByteArray sealed = seal_secret("password");
    EXPECT_FALSE(sealed.contains("password"));
    EXPECT_EQ(open_secret(sealed), "password");
    QByteArray altered = sealed;
    altered[altered.size() - 20] = static_cast<char>(altered.at(altered.size() - 20) ^ 1);
    EXPECT_THROW(open_secret(altered), Error);
    EXPECT_THROW(open_secret("short"), Error);
}

TEST(Secrets, ProcessesThatStartTogetherAgreeOnOnePrivateKey) {
    std::vector<Process> sealers;
    for (int count = 0; count < 8; ++count) {
        sealers.push_back(Process::start(
            {.program = test_program("platform_child"), .arguments = {"seal"}, .output = Output::Capture}));
    }
    for (const Process& sealer : sealers) EXPECT_EQ(open_secret(QByteArray::fromHex(sealer.read(60s).out)), "密码");
    const QFileInfo key(environment_variable("XDG_DATA_HOME") + "/vantelo/secret.key");
    EXPECT_TRUE(key.exists());
    EXPECT_FALSE(key.permissions() & (QFile::ReadGroup | QFile::ReadOther));
}

}  // namespace vantelo::test
