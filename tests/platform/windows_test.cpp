// What only Windows has: paths beyond 260 characters, and names that compare without regard to case or slashes.
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "platform/file_lock.h"
#include "platform/files.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
using namespace platform;

TEST(WindowsFiles, DeepChinesePathsPassTheOldLengthLimit) {
    const TempDir folder;
    QString deep = folder.path();
    while (deep.size() < 400) deep += "/账号文件夹-Default-Cache-Storage";
    make_directories(deep);
    const QString file = deep + "/任务.txt";
    write_file_atomically(file, "第一行");
    append_to_file(file, "\r\n第二行");
    copy_file(file, deep + "/副本.txt");
    rename_without_replacing(deep + "/副本.txt", deep + "/改名.txt");
    EXPECT_EQ(read_file(deep + "/改名.txt"), "第一行\r\n第二行");
    EXPECT_TRUE(FileLock(deep + "/任务.txt.lock").try_lock());
    remove_file(file);
    EXPECT_THROW(read_file(file), FileNotFoundError);
}

TEST(WindowsFiles, KeysIgnoreLetterCaseAndSlashDirection) {
    const TempDir folder;
    make_directories(folder.path("Shop/任务"));
    const QString native = QDir::toNativeSeparators(folder.path("SHOP\\任务\\A.XLSX"));
    EXPECT_EQ(path_key(native), path_key(folder.path("shop/任务/a.xlsx")));
    EXPECT_TRUE(is_within(native, folder.path("shop")));
    EXPECT_FALSE(is_within(folder.path("shop1"), folder.path("SHOP")));
}

}  // namespace vantelo::test

#endif
