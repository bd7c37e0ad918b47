#include <atomic>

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
