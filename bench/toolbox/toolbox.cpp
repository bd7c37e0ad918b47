#include <future>

#include "base/error.h"
#include "platform/files.h"
#include "support/bench.h"
#include "support/temp_dir.h"
#include "support/toolbox/clips.h"
#include "toolbox/engine.h"

namespace vantelo::bench {
using namespace toolbox;
namespace {

void measure_overhead(const QString& video, const test::TempDir& folder) {
    const SplitParameters split{.accurate = true, .seconds = 10};
    ProcessController controller;
    MediaToolboxEngine engine("", controller, system_clock());
    const QStringList command =
        QStringList{"-y", "-v", "error"} + segment_command({video, 60, folder.path()}, split).arguments;

    // In turns, so that a change of the machine's load meets both alike.
    double bare = 0;
    double ours = 0;
    for (int round = 0; round < 3; ++round) {
        bare += milliseconds([&] {
            platform::run_process({.program = "ffmpeg", .arguments = {"-i", video}}, 600s);
            platform::run_process({.program = "ffmpeg", .arguments = command}, 600s);
        });
        ours += milliseconds([&] { engine.process_file(video, split, folder.path("out")); });
    }
    report_at_most("toolbox: time over the bare FFmpeg commands", (ours / bare - 1) * 100, 5, "%");
}

double gif_peak_mb(const QString& video, double seconds, const test::TempDir& folder) {
    const Command command = gif_command({video, seconds, folder.path()}, {.range = {0, 8}});
    // Started as the toolbox starts it, environment included.
    const auto process = platform::Process::start({.program = "ffmpeg",
                                                   .arguments = QStringList{"-y"} + command.arguments,
                                                   .environment = ffmpeg_environment(command)});
    double peak = 0;
    while (!process.wait(5ms)) peak = std::max(peak, peak_memory_mb(process.id()));
    return peak;
}

double stop_milliseconds(const QString& video, const test::TempDir& folder, bool paused) {
    ProcessController controller;
    LocalEvent encoding;
    auto run = std::async(std::launch::async, [&] {
        MediaToolboxEngine("", controller, system_clock())
            .process_file(video, SplitParameters{.accurate = true}, folder.path("out"),
                          {.progress = [&](int) { encoding.set(); }});
    });
    if (!encoding.wait(60s) || (paused && !controller.pause())) throw RuntimeError("FFmpeg is not running");
    return milliseconds([&] {
        controller.cancel();
        run.wait();
    });
}

}  // namespace

void run_benchmarks() {
    const test::TempDir folder;
    measure_overhead(test::make_video(folder.path("minute.mp4"), 60, "640x360"), folder);

    const QString long_video = test::make_video(folder.path("long.mp4"), 600, "640x360");
    const double short_peak = gif_peak_mb(test::make_video(folder.path("short.mp4"), 10, "640x360"), 10, folder);
    report_at_most("toolbox: GIF memory, 10-minute against 10 s source",
                   gif_peak_mb(long_video, 600, folder) / short_peak, 1.05, "x");

    report_at_most("toolbox: stop", stop_milliseconds(long_video, folder, false), 2500, "ms");
    report_at_most("toolbox: stop while paused", stop_milliseconds(long_video, folder, true), 2500, "ms");
}

}  // namespace vantelo::bench
