#include <atomic>
#include <thread>

#include "platform/digest.h"
#include "platform/files.h"
#include "publishing/run/city_codes.h"
#include "publishing/run/media_digests.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using namespace publishing;

TEST(MediaDigests, AnImageSetIsKnownByItsContentAlone) {
    const TempDir folder;
    folder.write("甲/1.png", "one");
    folder.write("甲/2.png", "two");
    folder.write("乙/a.jpg", "two");
    folder.write("乙/b.jpg", "one");
    MediaDigests digests{StopToken()};

    // From sha256sum, on the label, the count and the two digests in order, each followed by a zero byte.
    const QString expected = "dba828e4a804f41c81e210b7ec8d7ec8c41b344e5cc18e599a8f07f7acf1487a";
    EXPECT_EQ(digests.image_set_sha256(folder.path("甲")), expected);
    EXPECT_EQ(digests.image_set_sha256(folder.path("乙")), expected);
    folder.write("乙/c.jpg", "one");
    EXPECT_NE(digests.image_set_sha256(folder.path("乙")), expected);
    EXPECT_EQ(digests.image_set_sha256(folder.path()), "");
}

TEST(MediaDigests, EachVersionIsReadOnceAndAFileThatKeepsChangingIsRefused) {
    const TempDir folder;
    const QString video = folder.write("a.mp4", "v");
    std::atomic<int> reads = 0;
    std::atomic<int> changes_to_come = 1;
    MediaDigests digests(StopToken(), [&](const QString& path, const StopToken&) {
        ++reads;
        const QString digest = file_sha256(path);
        if (changes_to_come-- > 0) platform::append_to_file(path, "+");
        return digest;
    });

    digests.prefetch_media_hash(video);
    EXPECT_EQ(digests.cached_media_sha256(video), platform::sha256_hex("v+"));
    EXPECT_EQ(digests.cached_media_sha256(video), platform::sha256_hex("v+"));
    EXPECT_EQ(reads, 2);

    folder.write("a.mp4", "replaced");
    changes_to_come = 2;
    EXPECT_THAT(thrown_message([&] { digests.cached_media_sha256(video); }), HasText("素材在计算哈希期间发生变化"));
    EXPECT_EQ(digests.cached_media_sha256(video), platform::sha256_hex("replaced++"));
}

TEST(VideoChecksAhead, AVideoIsLookedIntoOnceAheadAndAgainOnlyWhenItChanged) {
    const TempDir folder;
    const QString first = folder.write("a.mp4", "video");
    const QString second = folder.write("b.mp4", "video");
    std::atomic<int> checks = 0;
    // Counted once the file has been read: on Windows a file that is open cannot be written again.
    VideoChecksAhead videos(StopToken(), [&](const QString& path, const StopToken&) {
        const QString problem = platform::read_file(path) == "video" ? QString() : QString("不是视频文件");
        ++checks;
        return problem;
    });

    videos.check_ahead(first);
    videos.check_ahead(first);
    EXPECT_EQ(videos.problem(first), "");
    EXPECT_EQ(checks, 1);

    // Replaced after it was looked into: what counts is the file as it is when its row comes.
    videos.check_ahead(second);
    while (checks < 2) std::this_thread::sleep_for(1ms);
    // Past its last look at the file's times, too.
    std::this_thread::sleep_for(50ms);
    folder.write("b.mp4", "a text file");
    EXPECT_EQ(videos.problem(second), "不是视频文件");
    EXPECT_EQ(checks, 3);

    // A check ahead of another file answers nothing for this one.
    videos.check_ahead(second);
    while (checks < 4) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(videos.problem(first), "");
    EXPECT_EQ(checks, 5);
}

TEST(CityCodes, ForgiveTheSuffixOfADivision) {
    const TempDir folder;
    const QString table =
        folder.write("codes.json", R"({"吉林省": 22, "吉林市": 2202, "苏州市": "3205", "空市": " "})");
    CityCodes codes({folder.path("missing.json"), table});
    for (const auto& [city, code] :
         {std::pair{"吉林省", "22"}, {" 吉林 ", "2202"}, {"苏州", "3205"}, {"空市", ""}, {"", ""}}) {
        EXPECT_EQ(codes.city_code(city), code) << city;
    }
    EXPECT_EQ(CityCodes({folder.write("broken.json", "{"), table}).city_code("苏州"), "");
}

}  // namespace
}  // namespace vantelo::test
