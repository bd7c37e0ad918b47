#include "toolbox/engine.h"

#include <future>

#include "base/path.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "store/workbook/materials.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/temp_dir.h"
#include "support/toolbox/clips.h"
#include "toolbox/errors.h"
#include "toolbox/time_text.h"

namespace vantelo::test {
using namespace toolbox;
namespace {

struct ToolboxEngine : testing::Test {
    void TearDown() override {
        EXPECT_EQ(platform::sha256_of_file(video), digest);
        EXPECT_THAT(folder.list("输出 %d").filter(".processing-"), testing::IsEmpty());
    }

    // The paths of the results.
    QStringList process(const ToolParameters& parameters) {
        const QString made = engine.process_file(video, parameters, folder.path("输出 %d"));
        QStringList files = folder.list(made);
        for (QString& file : files) file = join_path(made, file);
        return files;
    }

    TempDir folder;
    QString video = make_video(folder.path("100% 好.mp4"), 9);
    QString digest = platform::sha256_of_file(video);
    TestClock clock;
    ProcessController controller;
    MediaToolboxEngine engine{"", controller, clock};
};

}  // namespace

TEST(TimeText, ReadsWhatOperatorsType) {
    EXPECT_EQ(parse_time_text(" 90:00"), 5400);
    EXPECT_EQ(parse_time_text("01:02:03.5"), 3723.5);
    EXPECT_FALSE(parse_end_time_text("视频结束"));
    for (const QString text : {"1:60", "1:2:3:4", "-1:00", "nan", "inf", "1:", "视频结束"}) {
        EXPECT_EQ(thrown_message([&] { parse_time_text(text); }), "时间格式不正确：" + text + "，请使用 00:00:00");
    }
    EXPECT_EQ(thrown_message([] { parse_time_text("-5"); }), "时间不能小于 0");
    EXPECT_EQ(format_duration(2.5) + format_duration(360003.5), "00:00:02100:00:04");
}

TEST(CutPoints, ScenesTooCloseToACutOrTheEndAreSkipped) {
    EXPECT_THAT(scene_clips("pts_time:1.0 pts_time:4 pts_time:8.0", 10, 3), ElementsAre(Clip{0, 4}, Clip{4, 10}));
}

TEST_F(ToolboxEngine, SplitsInEveryMode) {
    using Mode = SplitParameters::Mode;
    const struct {
        SplitParameters parameters;
        const char* first;
        std::vector<double> lengths;
    } cases[] = {
        {{.mode = Mode::FixedLength, .seconds = 4}, "100% 好_视频分割/100% 好_000.mp4", {4, 4, 1}},
        {{.mode = Mode::FixedLength, .accurate = true, .seconds = 5.5}, "_视频分割_2/100% 好_000.mp4", {5.5, 3.5}},
        {{.mode = Mode::PartCount, .accurate = true, .count = 1}, "_3/100% 好_001.mp4", {4.5, 4.5}},
        {{.mode = Mode::Range, .keep_audio = false, .range = {2, 99}}, "_4/100% 好_001.mp4", {7}},
        {{.mode = Mode::Scenes, .accurate = true, .scene_min_seconds = 2}, "_5/100% 好_001.mp4", {3, 3, 3}},
    };
    for (const auto& [parameters, first, lengths] : cases) {
        SCOPED_TRACE(first);
        const QStringList clips = process(parameters);
        ASSERT_EQ(clips.size(), std::ssize(lengths));
        EXPECT_THAT(clips[0], HasText(first));
        EXPECT_EQ(probe_streams(clips[0], "codec_name"), parameters.keep_audio ? "h264,aac" : "h264");
        for (int index = 0; index < clips.size(); ++index)
            EXPECT_NEAR(probe_seconds(clips[index]), lengths[index], 0.45);
    }
}

// The task wizard takes a folder's videos at any depth: a split video's clips are not more material of its folder.
TEST_F(ToolboxEngine, WhatItMakesBesideAVideoIsMaterialOnlyWhenItsFolderIsChosen) {
    const QString made = engine.process_file(video, SplitParameters{.seconds = 4}, {});
    ASSERT_EQ(parent_path(made), folder.path("工具箱输出"));
    platform::make_directories(folder.path("sub"));
    const QString other = make_video(folder.path("sub/另一个.mp4"), 1);
    folder.write("工具箱输出/.另一个_视频分割.processing-0a1b2c3d/一半.mp4", "x");
    EXPECT_THAT(scan_materials(folder.path()), ElementsAre(video, other));
    EXPECT_THAT(scan_materials(folder.path("工具箱输出")), testing::SizeIs(3));
}

TEST_F(ToolboxEngine, MakesAGifOfTheChosenStretch) {
    const QStringList files = process(GifParameters{.range = {1, 3}, .width = 80, .fps = 5});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(probe_streams(files[0], "codec_name,width,height,nb_frames"), "gif,80,60,10");
}

TEST_F(ToolboxEngine, ExtractsImagesInEveryModeAndFormat) {
    using Mode = ImageParameters::Mode;
    using Format = ImageParameters::Format;
    for (const auto& [format, codec] :
         {std::pair{Format::Jpg, "mjpeg"}, {Format::Png, "png"}, {Format::Webp, "webp"}}) {
        for (const auto& [mode, count] : {std::pair{Mode::OneFrame, 1}, {Mode::Interval, 3}, {Mode::Count, 4}}) {
            const QStringList images =
                process(ImageParameters{.mode = mode, .interval = 3, .count = 4, .format = format, .width = 80});
            ASSERT_EQ(images.size(), count) << codec;
            EXPECT_EQ(file_stem(images[0]), count == 1 ? "100% 好_001" : "100% 好_0001");
            // ffprobe would read the "%d" of the folder as a pattern.
            const QString copy = folder.write("image" + file_suffix(images[0]), platform::read_file(images.last()));
            EXPECT_EQ(probe_streams(copy, "codec_name,width"), QString(codec) + ",80");
        }
    }
}

TEST_F(ToolboxEngine, ATimeOutsideTheVideoOrAFailingFfmpegLeavesNoFolder) {
    EXPECT_EQ(thrown_message([&] { process(ImageParameters{.single_time = 20}); }), "截图时间不能大于或等于视频时长");
    EXPECT_EQ(thrown_message([&] { process(GifParameters{.range = {20}}); }), "开始时间不能大于或等于视频时长");
    EXPECT_THROW(process(GifParameters{.fps = 0}), MediaToolboxError);
    EXPECT_THAT(folder.list("输出 %d"), testing::IsEmpty());
}

TEST(Ffmpeg, PausedTimeDoesNotCountTowardsTheProbesLimit) {
    const TempDir folder;
    const QString hanging = folder.write("ffmpeg", "#!/bin/sh\nexec sleep 120\n");
    QFile::setPermissions(hanging, QFile::ReadOwner | QFile::ExeOwner);
    TestClock clock;
    ProcessController controller;
    auto failure = std::async(std::launch::async, [&] {
        return thrown_message([&] { Ffmpeg(hanging, controller, clock).probe_duration("a.mp4"); });
    });
    ASSERT_TRUE(eventually([&] { return controller.pause(); }));
    clock.advance(60s);
    EXPECT_EQ(failure.wait_for(1s), std::future_status::timeout);
    EXPECT_TRUE(controller.resume());
    EXPECT_TRUE(eventually([&] {
        clock.advance(1s);
        return failure.wait_for(0s) == std::future_status::ready;
    }));
    EXPECT_EQ(failure.get(), "读取视频信息超时");
}

}  // namespace vantelo::test
