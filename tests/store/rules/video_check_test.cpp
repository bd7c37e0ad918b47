// What the task wizard and the run take for a video.
#include "store/rules/video_check.h"

#include "platform/process.h"
#include "support/checks.h"
#include "support/temp_dir.h"
#include "support/videos.h"

namespace vantelo::test {
namespace {

const QByteArray TEXT = "hello world\n";
// Starts as an MP4 file and holds nothing playable.
const QByteArray FALSE_START = QByteArray(
                                   "\0\0\0\x10"
                                   "ftypisom\0\0\0\0",
                                   16) +
                               QByteArray(64, 'x');
const QByteArray MATROSKA_START = QByteArray("\x1A\x45\xDF\xA3") + QByteArray(64, 'x');

struct Case {
    const char* name;
    QByteArray bytes;
    // The reasons, or empty: FFmpeg's thorough reading, the glance with FFmpeg, the glance without.
    const char* thorough;
    const char* glance;
    const char* glance_without_ffmpeg;
};

const Case CASES[] = {
    {"片.mp4", small_video("片"), "", "", ""},
    {"文本.mp4", TEXT, "不是视频文件", "不是视频文件", "不是视频文件"},
    {"空.mp4", {}, "文件为空", "文件为空", "文件为空"},
    {"假开头.mp4", FALSE_START, "不是视频文件", "", ""},
    {"假开头.mkv", MATROSKA_START, "不是视频文件", "", ""},
};

TEST(VideoCheck, OnlyAFileWithAVideoInsidePasses) {
    const TempDir dir;
    const VideoCheck without_ffmpeg("没有这个程序");
    for (const Case& entry : CASES) {
        const QString path = dir.write(entry.name, entry.bytes);
        const auto expect = [&](const QString& reason, const char* wanted) {
            if (QString(wanted).isEmpty()) {
                EXPECT_EQ(reason, "") << entry.name;
            } else {
                EXPECT_THAT(reason, HasText(wanted)) << entry.name;
            }
        };
        expect(without_ffmpeg.problem_at_a_glance(path), entry.glance_without_ffmpeg);
        if (!find_ffmpeg({})) continue;
        const VideoCheck check({});
        expect(check.problem(path), entry.thorough);
        expect(check.problem_at_a_glance(path), entry.glance);
    }
}

TEST(VideoCheck, ASoundFileIsNoVideo) {
    const std::optional<QString> ffmpeg = find_ffmpeg({});
    if (!ffmpeg) GTEST_SKIP() << "no FFmpeg on this system";
    const TempDir dir;
    const QString sound = dir.path("声音.mp4");
    platform::run_process({.program = *ffmpeg, .arguments = {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.2", sound}},
                          60s);
    EXPECT_THAT(VideoCheck({}).problem(sound), HasText("没有视频画面（只有声音）"));
    // It starts as an MP4 file does, so only the reading before the upload finds it.
    EXPECT_EQ(VideoCheck({}).problem_at_a_glance(sound), "");
}

TEST(VideoCheck, TheUnusableAreTakenOutInOrderAndNamed) {
    const TempDir dir;
    QStringList files;
    for (int number = 0; number < 20; ++number)
        files << dir.write(QString("%1.mp4").arg(number), number % 7 == 3 ? TEXT : small_video());
    const QStringList unusable = take_unusable_videos(files, VideoCheck({}));
    EXPECT_EQ(files.size(), 17);
    EXPECT_EQ(files.first(), dir.path("0.mp4"));
    ASSERT_EQ(unusable.size(), 3);
    EXPECT_THAT(unusable[0], AllOf(HasText(dir.path("3.mp4") + "（不是视频文件"), HasText("）")));
    EXPECT_THAT(unusable[2], HasText(dir.path("17.mp4")));

    const StopToken stop;
    stop.request_stop();
    EXPECT_THROW(take_unusable_videos(files, VideoCheck({}), stop), StoppedError);
}

}  // namespace
}  // namespace vantelo::test
