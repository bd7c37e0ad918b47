#include "toolbox/engine.h"

#include <QDir>
#include <QScopeGuard>

#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/workbook/materials.h"
#include "toolbox/errors.h"
#include "toolbox/time_text.h"

namespace vantelo::toolbox {
namespace {

// In the order of ToolParameters.
constexpr const char* TOOL_FOLDER_NAMES[] = {"视频分割", "视频转GIF", "视频转图片"};
constexpr int SCENE_ANALYSIS_PERCENT = 20;

QString unique_output_dir(const QString& root, const QString& name) {
    QString folder = join_path(root, name);
    for (int number = 2; QFileInfo::exists(folder); ++number) folder = join_path(root, fmt("{}_{}", name, number));
    return folder;
}

bool holds_a_result(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    return std::ranges::any_of(files, [](const QFileInfo& file) { return file.size() > 0; });
}

}  // namespace

QString MediaToolboxEngine::process_file(const QString& path, const ToolParameters& parameters,
                                         const QString& output_root, const FileReports& reports) {
    const QString input = platform::resolve_path(path);
    if (!QFileInfo(input).isFile()) throw MediaToolboxError("视频文件不存在：" + input);
    const double duration = ffmpeg_.probe_duration(input);
    reports.duration(duration);
    reports.log("已读取视频时长：" + format_duration(duration));

    const QString root = output_root.isEmpty() ? join_path(parent_path(input), TOOLBOX_OUTPUT_FOLDER)
                                               : platform::resolve_path(output_root);
    const QString folder = unique_output_dir(root, file_stem(input) + '_' + TOOL_FOLDER_NAMES[parameters.index()]);
    const QString staging = join_path(root, fmt(".{}.processing-{}", file_name(folder), random_hex_id().left(8)));
    platform::make_directories(staging);
    const auto remove_staging = qScopeGuard([&] { QDir(staging).removeRecursively(); });

    std::visit([&](const auto& tool) { process({input, duration, staging}, tool, reports); }, parameters);
    ffmpeg_.throw_if_cancelled();
    if (!holds_a_result(staging)) throw MediaToolboxError("处理完成但没有生成有效文件");
    platform::rename_without_replacing(staging, folder);
    return folder;
}

void MediaToolboxEngine::process(const Source& source, const SplitParameters& parameters, const FileReports& reports) {
    switch (parameters.mode) {
        case SplitParameters::Mode::FixedLength:
            ffmpeg_.run(segment_command(source, parameters), reports.progress);
            return;
        case SplitParameters::Mode::PartCount:
            return extract_intervals(source, parameters, equal_clips(source.duration, parameters.count),
                                     reports.progress);
        case SplitParameters::Mode::Range:
            return extract_intervals(source, parameters, {validate_range(parameters.range, source.duration)},
                                     reports.progress);
        case SplitParameters::Mode::Scenes:
            return split_at_scenes(source, parameters, reports);
    }
}

void MediaToolboxEngine::process(const Source& source, const GifParameters& parameters, const FileReports& reports) {
    ffmpeg_.run(gif_command(source, parameters), reports.progress);
}

void MediaToolboxEngine::process(const Source& source, const ImageParameters& parameters, const FileReports& reports) {
    ffmpeg_.run(images_command(source, parameters), reports.progress);
}

void MediaToolboxEngine::split_at_scenes(const Source& source, const SplitParameters& parameters,
                                         const FileReports& reports) {
    reports.log("正在分析画面变化并寻找场景切点……");
    const QString report = ffmpeg_.run(scene_analysis_command(source, parameters),
                                       [&](int percent) { reports.progress(percent * SCENE_ANALYSIS_PERCENT / 100); });
    const std::vector<Clip> clips = scene_clips(report, source.duration, parameters.scene_min_seconds);
    reports.log(fmt("场景分析完成，预计生成 {} 个片段。", clips.size()));
    extract_intervals(source, parameters, clips, [&](int percent) {
        reports.progress(SCENE_ANALYSIS_PERCENT + percent * (100 - SCENE_ANALYSIS_PERCENT) / 100);
    });
}

void MediaToolboxEngine::extract_intervals(const Source& source, const SplitParameters& parameters,
                                           const std::vector<Clip>& clips, const Progress& progress) {
    const int count = static_cast<int>(clips.size());
    for (int index = 0; index < count; ++index) {
        ffmpeg_.run(clip_command(source, parameters, clips[index], index + 1),
                    [&](int percent) { progress((index * 100 + percent) / count); });
    }
}

}  // namespace vantelo::toolbox
