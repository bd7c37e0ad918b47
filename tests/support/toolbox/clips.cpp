#include "support/toolbox/clips.h"

#include "base/error.h"
#include "base/text.h"
#include "platform/process.h"

namespace vantelo::test {
namespace {

QString run(const QString& program, const QStringList& arguments) {
    const auto result =
        platform::run_process({.program = program, .arguments = QStringList{"-v", "error"} + arguments}, 600s);
    if (result.exit_code != 0) throw RuntimeError(result.err);
    return trim(result.out);
}

}  // namespace

QString make_video(const QString& path, int seconds, const QString& size) {
    const QString picture = fmt("testsrc=s={}:r=10:d={},negate=enable='gte(mod(t,6),3)'", size, seconds);
    run("ffmpeg", {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", fmt("sine=d={}", seconds), "-pix_fmt", "yuv420p",
                   "-preset", "ultrafast", "-g", "10", "-metadata", "comment=Duration: 00:00:01.00", path});
    return path;
}

QString probe_streams(const QString& path, const QString& field) {
    return split_lines(run("ffprobe", {"-show_entries", "stream=" + field, "-of", "csv=p=0", path})).join(',');
}

double probe_seconds(const QString& path) {
    return run("ffprobe", {"-show_entries", "format=duration", "-of", "csv=p=0", path}).toDouble();
}

}  // namespace vantelo::test
