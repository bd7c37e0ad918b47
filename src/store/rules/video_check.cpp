#include "store/rules/video_check.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <thread>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/process.h"
#include "platform/system.h"
#include "store/rules/media.h"

namespace vantelo {
namespace {

constexpr Seconds PROBE_LIMIT = 20s;
constexpr int PROBES_AT_ONCE = 8;

const QString NOT_A_VIDEO = "不是视频文件（FFmpeg 无法识别其内容）";
const QString NO_PICTURE = "文件中没有视频画面（只有声音）";

// A stream line of FFmpeg's description of its input, such as "  Stream #0:0[0x1](und): Video: h264 ...". A cover
// picture inside a sound file shows as a video stream too, marked "(attached pic)".
bool has_stream(const QString& description, const QString& kind) {
    for (const QString& line : description.split('\n')) {
        const QString text = line.trimmed();
        if (text.startsWith("Stream #") && text.contains(fmt(": {}:", kind)) && !text.contains("(attached pic)"))
            return true;
    }
    return false;
}

// The first bytes of each container that the video suffixes stand for: MP4, MOV and M4V boxes; Matroska and WebM;
// AVI.
QString container_problem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "文件无法读取（没有读取权限或正被其他程序占用）";
    const QByteArray head = file.read(12);
    static const QList<QByteArray> BOXES = {"ftyp", "moov", "mdat", "free", "wide", "skip", "pnot"};
    if (head.size() >= 8 && BOXES.contains(head.mid(4, 4))) return {};
    if (head.startsWith("\x1A\x45\xDF\xA3")) return {};
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ") return {};
    return "不是视频文件（文件开头不是任何视频格式）";
}

}  // namespace

std::optional<QString> find_ffmpeg(const QString& configured) {
    const QString found =
        !configured.isEmpty()
            ? QStandardPaths::findExecutable(configured)
            : first_non_empty({QStandardPaths::findExecutable("ffmpeg", {parent_path(platform::current_executable())}),
                               QStandardPaths::findExecutable("ffmpeg")});
    if (found.isEmpty()) return std::nullopt;
    return found;
}

VideoCheck::VideoCheck(const QString& configured_ffmpeg) : ffmpeg_(find_ffmpeg(configured_ffmpeg)) {}

QString VideoCheck::problem(const QString& path, const StopToken& stop) const {
    if (const QString reason = unusable_media_file(path); !reason.isEmpty()) return reason;
    if (QFileInfo(path).isDir()) return {};
    return ffmpeg_ ? probe(path, stop) : container_problem(path);
}

QString VideoCheck::problem_at_a_glance(const QString& path, const StopToken& stop) const {
    if (const QString reason = unusable_media_file(path); !reason.isEmpty()) return reason;
    if (QFileInfo(path).isDir()) return {};
    const QString reason = container_problem(path);
    return reason.isEmpty() || !ffmpeg_ ? reason : probe(path, stop);
}

QString VideoCheck::probe(const QString& path, const StopToken& stop) const {
    platform::ProcessResult result;
    try {
        // An absolute path never reads as one of FFmpeg's options.
        result =
            platform::run_process({.program = *ffmpeg_,
                                   .arguments = {"-hide_banner", "-nostdin", "-i", QFileInfo(path).absoluteFilePath()},
                                   .output = platform::Output::Capture},
                                  PROBE_LIMIT, stop);
    } catch (const TimeoutError&) {
        return fmt("FFmpeg 在 {} 秒内没有读完文件信息，无法确认它是视频", PROBE_LIMIT.count());
    } catch (const IoError&) {
        // An FFmpeg that cannot be started says nothing of the file.
        return container_problem(path);
    }
    // Without an output FFmpeg always fails; only its description of the input counts.
    const QString description = QString::fromUtf8(result.err);
    if (has_stream(description, "Video")) return {};
    return has_stream(description, "Audio") ? NO_PICTURE : NOT_A_VIDEO;
}

QStringList take_unusable_videos(QStringList& files, const VideoCheck& check, const StopToken& stop) {
    std::vector<QString> problems(static_cast<size_t>(files.size()));
    std::atomic<qsizetype> next = 0;
    std::atomic<bool> stopped = false;
    const auto work = [&] {
        for (qsizetype index = next++; index < files.size() && !stopped; index = next++) {
            if (stop.stop_requested()) {
                stopped = true;
                break;
            }
            try {
                problems[static_cast<size_t>(index)] = check.problem_at_a_glance(files[index], stop);
            } catch (const StoppedError&) {
                stopped = true;
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        const int count = std::clamp(static_cast<int>(files.size()), 1, PROBES_AT_ONCE);
        for (int worker = 1; worker < count; ++worker) workers.emplace_back(work);
        work();
    }
    if (stopped) throw StoppedError();

    QStringList usable;
    QStringList unusable;
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString& reason = problems[static_cast<size_t>(index)];
        if (reason.isEmpty()) {
            usable << files[index];
        } else {
            unusable << fmt("{}（{}）", files[index], reason);
        }
    }
    files = usable;
    return unusable;
}

}  // namespace vantelo
