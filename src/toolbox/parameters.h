// What each of the three tools is asked to do. Times are seconds.
#pragma once

#include <optional>
#include <variant>

namespace vantelo::toolbox {

struct TimeRange {
    double start = 0;
    // Nothing: the end of the video.
    std::optional<double> end;
};

struct SplitParameters {
    enum class Mode { FixedLength, PartCount, Range, Scenes };
    enum class Sensitivity { Low, Normal, High };

    Mode mode = Mode::FixedLength;
    // Encode again and cut exactly, instead of copying and cutting on key frames.
    bool accurate = false;
    bool keep_audio = true;
    double seconds = 30;
    int count = 5;
    TimeRange range;
    double scene_min_seconds = 3;
    Sensitivity scene_sensitivity = Sensitivity::Low;
};

struct GifParameters {
    enum class Quality { Small, Balanced, High };

    TimeRange range;
    // 0 keeps the source's.
    int width = 480;
    int fps = 12;
    Quality quality = Quality::Balanced;
    bool loop = true;
};

struct ImageParameters {
    enum class Mode { OneFrame, Interval, Count };
    enum class Format { Jpg, Png, Webp };

    Mode mode = Mode::OneFrame;
    double single_time = 5;
    int interval = 5;
    int count = 20;
    TimeRange range;
    Format format = Format::Jpg;
    // 0 keeps the source's.
    int width = 0;
    int quality = 90;
};

// The alternative names the tool.
using ToolParameters = std::variant<SplitParameters, GifParameters, ImageParameters>;

}  // namespace vantelo::toolbox
