// Turns one video into one new folder of results. The folder appears complete or not at all; the video is only read.
#pragma once

#include "toolbox/ffmpeg.h"

namespace vantelo::toolbox {

struct FileReports {
    Progress progress = [](int) {};
    std::function<void(const QString&)> log = [](const QString&) {};
    std::function<void(double seconds)> duration = [](double) {};
};

class MediaToolboxEngine {
public:
    // Throws MediaToolboxError when there is no FFmpeg; see locate_ffmpeg.
    MediaToolboxEngine(const QString& ffmpeg_path, ProcessController& controller, const Clock& clock)
        : ffmpeg_(locate_ffmpeg(ffmpeg_path), controller, clock) {}

    QString version() { return ffmpeg_.version(); }

    // Returns the new folder, under `output_root` or, when that is empty, beside the video.
    QString process_file(const QString& path, const ToolParameters& parameters, const QString& output_root,
                         const FileReports& reports = {});

private:
    void process(const Source& source, const SplitParameters& parameters, const FileReports& reports);
    void process(const Source& source, const GifParameters& parameters, const FileReports& reports);
    void process(const Source& source, const ImageParameters& parameters, const FileReports& reports);
    void split_at_scenes(const Source& source, const SplitParameters& parameters, const FileReports& reports);
    void extract_intervals(const Source& source, const SplitParameters& parameters, const std::vector<Clip>& clips,
                           const Progress& progress);

    Ffmpeg ffmpeg_;
};

}  // namespace vantelo::toolbox
