// FFmpeg's command lines and the cut points, as pure functions.
#pragma once

#include <QMap>
#include <QStringList>
#include <vector>

#include "toolbox/parameters.h"

namespace vantelo::toolbox {

// One video and the folder that takes its results.
struct Source {
    QString input;
    double duration = 0;
    QString output_dir;
};

struct Command {
    QStringList arguments;
    // How much video it will write; the measure of its progress.
    double expected_seconds = 0;
    QString log_level = "error";
    // FFmpeg keeps every frame of the stretch in memory until its input ends, as the GIF's palette needs.
    bool holds_all_frames = false;
};

// What FFmpeg's environment needs beyond this program's for the command.
QMap<QString, QString> ffmpeg_environment(const Command& command);

struct Clip {
    double start = 0;
    double end = 0;

    double length() const { return end - start; }
    bool operator==(const Clip&) const = default;
};

// The duration in what FFmpeg prints about its input. Throws MediaToolboxError.
double read_duration(const QString& report);
// Ends the range with the video at the latest. Throws MediaToolboxError when nothing is left.
Clip validate_range(const TimeRange& range, double duration);

std::vector<Clip> equal_clips(double duration, int count);
// From the report of scene_analysis_command.
std::vector<Clip> scene_clips(const QString& report, double duration, double shortest);

// All the following may throw MediaToolboxError for a time outside the video.
Command segment_command(const Source& source, const SplitParameters& parameters);
Command scene_analysis_command(const Source& source, const SplitParameters& parameters);
Command clip_command(const Source& source, const SplitParameters& parameters, const Clip& clip, int number);
Command gif_command(const Source& source, const GifParameters& parameters);
Command images_command(const Source& source, const ImageParameters& parameters);

}  // namespace vantelo::toolbox
