#include "toolbox/commands.h"

#include <cmath>

#include "base/path.h"
#include "base/text.h"
#include "platform/system.h"
#include "toolbox/errors.h"

namespace vantelo::toolbox {
namespace {

constexpr double SHORTEST_CLIP = 0.01;

QString time_argument(double seconds) {
    return fixed(seconds, 3);
}

QString output_path(const Source& source, const QString& ending) {
    return join_path(source.output_dir, file_stem(source.input) + ending);
}

// FFmpeg numbers files through a printf pattern, in which a "%" of the folder or the name must be doubled.
QString output_pattern(const Source& source, const QString& ending) {
    return output_path(source, {}).replace('%', "%%") + ending;
}

QString clip_extension(const Source& source, const SplitParameters& parameters) {
    return parameters.accurate ? ".mp4" : file_suffix(source.input).toLower();
}

QStringList encoding_args(const SplitParameters& parameters) {
    QStringList arguments = {"-map", "0:v:0"};
    arguments += parameters.keep_audio ? QStringList{"-map", "0:a?"} : QStringList{"-an"};
    if (!parameters.accurate)
        return arguments << "-c"
                         << "copy";
    arguments += {"-c:v", "libx264", "-preset", "medium", "-crf", "18"};
    if (parameters.keep_audio) arguments += {"-c:a", "aac", "-b:a", "192k"};
    return arguments;
}

QStringList stretch_of(const Source& source, double start, double length) {
    return {"-ss", time_argument(start), "-i", source.input, "-t", time_argument(length)};
}

QString image_extension(const ImageParameters& parameters) {
    constexpr const char* EXTENSIONS[] = {".jpg", ".png", ".webp"};
    return EXTENSIONS[static_cast<int>(parameters.format)];
}

QStringList image_quality_args(const ImageParameters& parameters) {
    const int quality = std::clamp(parameters.quality, 50, 100);
    if (parameters.format == ImageParameters::Format::Png) return {"-compression_level", "6"};
    // The default WebP encoder would gather all frames into one animated file.
    if (parameters.format == ImageParameters::Format::Webp)
        return {"-c:v", "libwebp", "-quality", QString::number(quality)};
    return {"-q:v", QString::number(std::max(2L, std::lrint((3100 - 29 * quality) / 100.0)))};
}

QStringList image_scale_filter(const ImageParameters& parameters) {
    return parameters.width > 0 ? QStringList{fmt("scale={}:-1:flags=lanczos", parameters.width)} : QStringList{};
}

Command one_frame_command(const Source& source, const ImageParameters& parameters) {
    if (parameters.single_time >= source.duration) throw MediaToolboxError("截图时间不能大于或等于视频时长");
    QStringList arguments = {"-i", source.input, "-ss", time_argument(parameters.single_time), "-frames:v", "1"};
    if (parameters.width > 0) arguments << "-vf" << image_scale_filter(parameters);
    arguments << image_quality_args(parameters) << "-update"
              << "1" << output_path(source, "_001" + image_extension(parameters));
    return {arguments, std::max(parameters.single_time, 0.1)};
}

}  // namespace

double read_duration(const QString& report) {
    // At the start of a line only: the text of a metadata tag may say "Duration:" too.
    static const auto DURATION =
        regex(R"(^[ \t]*Duration:\s*(\d+):(\d+):(\d+(?:\.\d+)?))", QRegularExpression::MultilineOption);
    const auto match = DURATION.match(report);
    if (!match.hasMatch()) throw MediaToolboxError("无法读取视频时长，文件可能损坏或格式不受支持");
    const double seconds =
        match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 + match.captured(3).toDouble();
    if (seconds <= 0) throw MediaToolboxError("视频时长无效");
    return seconds;
}

Clip validate_range(const TimeRange& range, double duration) {
    if (range.start >= duration) throw MediaToolboxError("开始时间不能大于或等于视频时长");
    const Clip clip{range.start, std::min(range.end.value_or(duration), duration)};
    if (clip.length() <= 0) throw MediaToolboxError("结束时间必须大于开始时间");
    return clip;
}

std::vector<Clip> equal_clips(double duration, int count) {
    const int parts = std::max(count, 2);
    const double length = duration / parts;
    std::vector<Clip> clips;
    for (int index = 0; index < parts; ++index)
        clips.push_back({index * length, std::min(duration, (index + 1) * length)});
    return clips;
}

std::vector<Clip> scene_clips(const QString& report, double duration, double shortest) {
    static const auto CANDIDATE = regex(R"(pts_time:(\d+(?:\.\d+)?))");
    shortest = std::max(shortest, 1.0);
    std::vector<Clip> clips;
    double start = 0;
    for (auto matches = CANDIDATE.globalMatch(report); matches.hasNext();) {
        const double cut = matches.next().captured(1).toDouble();
        if (cut - start < shortest || duration - cut < shortest) continue;
        clips.push_back({start, cut});
        start = cut;
    }
    clips.push_back({start, duration});
    return clips;
}

Command segment_command(const Source& source, const SplitParameters& parameters) {
    const QString length = QString::number(parameters.seconds);
    QStringList arguments = QStringList{"-i", source.input} + encoding_args(parameters);
    if (parameters.accurate) arguments += {"-force_key_frames", fmt("expr:gte(t,n_forced*{})", length)};
    arguments += {"-f", "segment", "-segment_time", length, "-reset_timestamps", "1"};
    return {arguments << output_pattern(source, "_%03d" + clip_extension(source, parameters)), source.duration};
}

Command scene_analysis_command(const Source& source, const SplitParameters& parameters) {
    constexpr double THRESHOLDS[] = {0.55, 0.35, 0.22};
    const QString filter =
        fmt("select='gt(scene,{})',showinfo", THRESHOLDS[static_cast<int>(parameters.scene_sensitivity)]);
    return {{"-i", source.input, "-vf", filter, "-an", "-f", "null", "-"}, source.duration, "info"};
}

Command clip_command(const Source& source, const SplitParameters& parameters, const Clip& clip, int number) {
    const double length = std::max(clip.length(), SHORTEST_CLIP);
    const QString output = output_path(source, QString::asprintf("_%03d", number) + clip_extension(source, parameters));
    return {stretch_of(source, clip.start, length) << encoding_args(parameters) << "-avoid_negative_ts"
                                                   << "make_zero" << output,
            length};
}

Command gif_command(const Source& source, const GifParameters& parameters) {
    constexpr int PALETTE_SIZES[] = {128, 192, 256};
    const Clip clip = validate_range(parameters.range, source.duration);
    const QString filter = fmt(
        "fps={},scale={}:-1:flags=lanczos,split[s0][s1];[s0]palettegen=max_colors={}[p];[s1][p]paletteuse=dither=sierra2_4a",
        parameters.fps, parameters.width > 0 ? QString::number(parameters.width) : "iw",
        PALETTE_SIZES[static_cast<int>(parameters.quality)]);
    // The palette is made when the input ends, so "-t" must limit the input or all the rest is held in memory.
    // Without "-f", a name such as "a%d" would be taken for a numbered series.
    return {
        .arguments = {"-ss", time_argument(clip.start), "-t", time_argument(clip.length()), "-i", source.input, "-vf",
                      filter, "-loop", parameters.loop ? "0" : "-1", "-f", "gif", output_path(source, ".gif")},
        .expected_seconds = clip.length(),
        .holds_all_frames = true};
}

Command images_command(const Source& source, const ImageParameters& parameters) {
    const Clip clip = validate_range(parameters.range, source.duration);
    if (parameters.mode == ImageParameters::Mode::OneFrame) return one_frame_command(source, parameters);

    const bool by_count = parameters.mode == ImageParameters::Mode::Count;
    const int count = std::max(parameters.count, 1);
    const QString rate = by_count ? fixed(count / std::max(clip.length(), SHORTEST_CLIP), 8)
                                  : fmt("1/{}", std::max(parameters.interval, 1));
    QStringList arguments = stretch_of(source, clip.start, clip.length());
    arguments << "-vf" << (QStringList{"fps=" + rate} + image_scale_filter(parameters)).join(',');
    if (by_count) arguments << "-frames:v" << QString::number(count);
    arguments << image_quality_args(parameters) << output_pattern(source, "_%04d" + image_extension(parameters));
    return {arguments, clip.length()};
}

// glibc raises its threshold for giving a large block pages of its own each time such a block is freed; after that,
// the frames that FFmpeg holds come from the shared heap and its holes. How high a GIF's memory then peaks depends on
// the order of FFmpeg's first frees, and so on the input and on the timing of its threads: the same 8 s took 180, 195
// or 213 MB. With glibc's own starting value held fixed it takes 180 MB every time, in the same time. Other C
// libraries ignore the name, and a value that the user set stays.
QMap<QString, QString> ffmpeg_environment(const Command& command) {
    const QString threshold = "MALLOC_MMAP_THRESHOLD_";
    if (!command.holds_all_frames || !platform::environment_variable(threshold).isEmpty()) return {};
    return {{threshold, "131072"}};
}

}  // namespace vantelo::toolbox
