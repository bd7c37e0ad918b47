// Whether a file that is named as a video holds one. A text file renamed to ".mp4" uploads as happily as a film and
// only fails on the platform, after a click, so both the task wizard and the run look inside first.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "base/stop_token.h"

namespace vantelo {

// The FFmpeg that the program uses: `configured` when it is set (a path, or a name to look up on PATH), else the copy
// beside the program, else the one on PATH. Nothing when there is none.
std::optional<QString> find_ffmpeg(const QString& configured);

// FFmpeg reads the file where it is at hand; without it, the first bytes must show one of the containers of the video
// suffixes. Any thread may call.
class VideoCheck {
public:
    explicit VideoCheck(const QString& configured_ffmpeg);

    // Why the file cannot be uploaded as a video (missing, empty, unreadable, or no video inside), as a short Chinese
    // phrase; empty when it can be. Throws StoppedError.
    QString problem(const QString& path, const StopToken& stop = {}) const;
    // The same for a folder of thousands: a file that starts as a video container passes without FFmpeg, whose word
    // is asked only for the others. What such a start hides is found by `problem` before the upload.
    QString problem_at_a_glance(const QString& path, const StopToken& stop = {}) const;

private:
    QString probe(const QString& path, const StopToken& stop) const;

    std::optional<QString> ffmpeg_;
};

// Takes the files that cannot be uploaded out of `files` (at a glance) and returns them, each as "{path}（{why}）", in
// order. Reads several files at a time. Throws StoppedError.
QStringList take_unusable_videos(QStringList& files, const VideoCheck& check, const StopToken& stop = {});

}  // namespace vantelo
