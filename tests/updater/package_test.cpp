#include <bzlib.h>
#include <QtEndian>

#include "support/checks.h"
#include "support/update_package.h"
#include "updater/bsdiff.h"
#include "updater/files.h"
#include "updater/manifest.h"

namespace vantelo::test {
using namespace updater;
namespace {

QByteArray numbers(std::initializer_list<qint64> values) {
    QByteArray bytes;
    for (const qint64 value : values) {
        const quint64 bits = qToLittleEndian<quint64>(value < 0 ? -value | 1ULL << 63 : value);
        bytes.append(reinterpret_cast<const char*>(&bits), 8);
    }
    return bytes;
}

QByteArray compressed(QByteArray plain) {
    QByteArray packed(1000, '\0');
    unsigned size = packed.size();
    BZ2_bzBuffToBuffCompress(packed.data(), &size, plain.data(), plain.size(), 1, 0, 0);
    return packed.left(static_cast<int>(size));
}

QByteArray patch_of(qint64 new_size, const QByteArray& triples, const QByteArray& diff, const QByteArray& extra) {
    return "BSDIFF40" + numbers({compressed(triples).size(), compressed(diff).size(), new_size}) + compressed(triples) +
           compressed(diff) + compressed(extra);
}

}  // namespace

TEST(PathRule, KeepsUserDataOutOfReach) {
    const std::pair<QString, QStringList> refused[] = {
        {"更新清单包含不安全路径：",
         {"", "/./", "a/../b", "C:x", "assets/config.json.", "assets/config.json::$DATA", "a /b"}},
        {"更新清单试图覆盖用户数据：",
         {"\\Assets\\CONFIG.json", "x/config.json", "a/assets/brand.png", "./账号文件夹/a",
          "assets/statistics_outbox.db-wal"}},
        {"更新清单试图覆盖运行数据：",
         {"x.DB", "a/b.log", "assets/publish_records.db-wal", "assets/violation_monitor.db-shm"}},
    };
    for (const auto& [text, paths] : refused) {
        for (const QString& path : paths)
            EXPECT_EQ(thrown_message<std::exception>([&] { safe_relative(path); }), text + path);
    }
    EXPECT_EQ(safe_relative("/Docs\\.\\账号文件夹/x.txt"), "Docs/账号文件夹/x.txt");
}

TEST(Bsdiff, RebuildsWhatDebiansBsdiffDescribed) {
    // A megabyte of random bytes, with its tail moved to the front and a few bytes changed and added.
    const TempDir folder;
    apply_bsdiff(bsdiff_fixture("data.old"), bsdiff_fixture("data.patch"), folder.path("a/new"));
    EXPECT_TRUE(folder.read("a/new") == read_file(bsdiff_fixture("data.new")));
}

TEST(Bsdiff, BoundsEveryNumberOfAHostilePatch) {
    const TempDir folder;
    const auto apply = [&](const QByteArray& patch) {
        apply_bsdiff(folder.write("old", "ab"), folder.write("patch", patch), folder.path("new"));
    };
    const QByteArray good = patch_of(4, numbers({0, 0, -1, 4, 0, 0}), "\1\1\1\1", "");
    const std::pair<QByteArray, const char*> cases[] = {
        {"BSDIFF40", "格式错误"},
        {"BSDIFF40" + numbers({LLONG_MAX, LLONG_MAX, 1}), "头无效"},
        {"BSDIFF40" + numbers({0, 0, -1}), "头无效"},
        {patch_of(LLONG_MAX, numbers({0, 1}), "", "x"), "控制块损坏"},
        {patch_of(2, numbers({LLONG_MAX, LLONG_MAX, 0}), "", ""), "范围无效"},
        {patch_of(2, numbers({-1, 3, 0}), "", "xyz"), "范围无效"},
        {patch_of(2, numbers({2, 0, 0}), "x", ""), "范围无效"},
        {patch_of(2, numbers({0, 0, LLONG_MAX, 2, 0, 0}), "xx", ""), "范围无效"},
        {patch_of(2, numbers({0, 2, 0}), "", "xy").chopped(20), "bzip2"},
    };
    for (const auto& [patch, text] : cases) {
        EXPECT_THAT(thrown_message<std::exception>([&] { apply(patch); }), HasText(text));
        EXPECT_FALSE(QFile::exists(folder.path("new")));
    }
    apply(good);
    EXPECT_EQ(folder.read("new"), "\1bc\1");
}

}  // namespace vantelo::test
