#include "toolbox/ffmpeg.h"

#include <QScopeGuard>

#include "base/path.h"
#include "base/text.h"
#include "platform/system.h"
#include "store/rules/video_check.h"
#include "toolbox/errors.h"

namespace vantelo::toolbox {
namespace {

constexpr Seconds ANSWER_LIMIT = 30s;
constexpr Seconds POLL = 100ms;

}  // namespace

QString locate_ffmpeg(const QString& configured) {
    if (const std::optional<QString> found = find_ffmpeg(configured)) return *found;
    if (!configured.isEmpty()) throw MediaToolboxError("未找到设置中指定的 FFmpeg：" + configured);
    throw MediaToolboxError("未找到 FFmpeg，请安装 FFmpeg 或把它放在程序所在的文件夹。");
}

QString Ffmpeg::version() {
    static const auto VERSION = regex(R"(version\s+(\S+))");
    const QString version = VERSION.match(ask({"-version"}, "读取 FFmpeg 版本超时").out).captured(1);
    if (version.isEmpty()) throw MediaToolboxError("无法读取 FFmpeg 版本：" + ffmpeg_exe_);
    return version;
}

double Ffmpeg::probe_duration(const QString& input) {
    // Without an output FFmpeg always fails; only its description of the input counts.
    return read_duration(ask({"-hide_banner", "-nostdin", "-i", input}, "读取视频信息超时").err);
}

QString Ffmpeg::run(const Command& command, const Progress& progress) {
    QByteArray unfinished_line;
    const auto follow = [&](const QByteArray& piece) {
        QByteArrayList lines = (unfinished_line + piece).split('\n');
        unfinished_line = lines.takeLast();
        for (const QByteArray& line : lines) {
            // Microseconds, whatever the name says.
            const QByteArray key = "out_time_ms=";
            bool is_number = false;
            const double seconds = static_cast<double>(line.mid(key.size()).trimmed().toLongLong(&is_number)) / 1e6;
            if (!line.startsWith(key) || !is_number) continue;
            progress(static_cast<int>(std::clamp(seconds / std::max(command.expected_seconds, 0.01) * 100, 0.0, 99.0)));
        }
    };
    const QStringList common = {"-hide_banner",    "-nostdin",  "-y",     "-loglevel",
                                command.log_level, "-progress", "pipe:1", "-nostats"};
    // The progress stream is read and dropped: it grows with the length of the run.
    const platform::ProcessResult result = execute(common + command.arguments, ffmpeg_environment(command), follow);
    if (result.exit_code != 0) {
        const QString last_line = trim(trim(result.err).section('\n', -1));
        throw MediaToolboxError(first_non_empty({last_line, fmt("FFmpeg 返回代码 {}", result.exit_code)}));
    }
    progress(100);
    return result.err;
}

void Ffmpeg::throw_if_cancelled() const {
    if (controller_.cancelled()) throw MediaToolboxCancelled();
}

platform::ProcessResult Ffmpeg::ask(const QStringList& arguments, const QString& timeout_message) {
    Seconds spent = 0s;
    Seconds last_look = clock_.monotonic();
    QByteArray out;
    platform::ProcessResult result = execute(arguments, {}, [&](const QByteArray& piece) {
        out += piece;
        const Seconds now = clock_.monotonic();
        if (!controller_.paused()) spent += now - last_look;
        last_look = now;
        if (spent >= ANSWER_LIMIT) throw MediaToolboxError(timeout_message);
    });
    result.out = std::move(out);
    return result;
}

platform::ProcessResult Ffmpeg::execute(const QStringList& arguments, const QMap<QString, QString>& environment,
                                        const std::function<void(const QByteArray&)>& follow) {
    throw_if_cancelled();
    const auto process = platform::Process::start({.program = ffmpeg_exe_,
                                                   .arguments = arguments,
                                                   .environment = environment,
                                                   .output = platform::Output::Capture});
    controller_.bind(process);
    const auto release = qScopeGuard([&] {
        process.kill();
        process.wait(5s);
        controller_.clear();
    });

    platform::ProcessResult result;
    for (bool ended = false; !ended;) {
        const platform::ProcessOutput output = process.read(POLL);
        result.err += output.err;
        follow(output.out);
        throw_if_cancelled();
        ended = output.ended && process.wait(POLL);
    }
    throw_if_cancelled();
    result.exit_code = *process.exit_code();
    return result;
}

}  // namespace vantelo::toolbox
