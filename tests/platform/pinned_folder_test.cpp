#include "platform/pinned_folder.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

// Links on Windows are shortcut files here, which nothing follows; the Windows form is built for reparse points.
#ifndef _WIN32

TEST(PinnedFolder, DeletesOnlyRegularFilesBelowTheFolderWithoutLinksOnTheWay) {
    const TempDir folder;
    const TempDir elsewhere;
    const QString outside = elsewhere.write("外面.mp4", "x");
    folder.write("素材/子/b.mp4", "b");
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path("素材/链接目录")));
    ASSERT_TRUE(QFile::link(outside, folder.path("素材/链接.mp4")));
    ASSERT_TRUE(QFile::link(folder.path("素材"), folder.path("别名")));
    const QString root = folder.path("素材");
    struct Case {
        QString path;
        bool removed;
    };
    for (const auto& [path, removed] : {Case{folder.write("素材/a.mp4", "a"), true},
                                        {folder.path("别名/子/b.mp4"), true},
                                        {outside, false},
                                        {root + "/../素材外.mp4", false},
                                        {root + "/链接目录/外面.mp4", false},
                                        {root + "/链接.mp4", false},
                                        {root + "/子", false},
                                        {root + "/没有.mp4", false},
                                        {QString("素材/a.mp4"), false}}) {
        const bool existed = QFileInfo(path).isFile();
        EXPECT_EQ(platform::remove_file_within(root, path), removed) << path;
        EXPECT_EQ(QFileInfo(path).isFile(), existed && !removed) << path;
    }
    EXPECT_TRUE(QFileInfo(outside).isFile());
    EXPECT_TRUE(QFileInfo(folder.path("素材/链接.mp4")).isSymLink());
    EXPECT_THROW(platform::PinnedFolder(root, root + "/链接目录"), platform::NotConfinedError);
}

// A second hand swaps a folder below the material folder for a link to another folder, back and forth, while the
// deletions run: none may reach the file behind the link.
TEST(PinnedFolder, AFolderSwappedForALinkDuringTheDeletionLeadsNowhere) {
    const TempDir folder;
    const TempDir elsewhere;
    const QString root = folder.path("素材");
    folder.write("素材/子/v.mp4", "inside");
    elsewhere.write("v.mp4", "outside");
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path("素材/换")));
    const QByteArray real = QFile::encodeName(root + "/子"), swap = QFile::encodeName(root + "/换");
    const int inside_folder = ::open(real, O_RDONLY | O_DIRECTORY);
    const int outside_folder = ::open(QFile::encodeName(elsewhere.path()), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(inside_folder, 0);

    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done) ::renameat2(AT_FDCWD, real, AT_FDCWD, swap, RENAME_EXCHANGE);
    });
    int inside_removed = 0, outside_removed = 0;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        platform::remove_file_within(root, root + "/子/v.mp4");
        for (const int held : {inside_folder, outside_folder}) {
            if (::faccessat(held, "v.mp4", F_OK, 0) == 0) continue;
            (held == inside_folder ? inside_removed : outside_removed) += 1;
            ::close(::openat(held, "v.mp4", O_WRONLY | O_CREAT, 0600));
        }
    }
    done = true;
    swapper.join();
    ::close(inside_folder);
    ::close(outside_folder);
    EXPECT_EQ(outside_removed, 0);
    EXPECT_GT(inside_removed, 0);
}

#endif

}  // namespace
}  // namespace vantelo::test
