// Finds FFmpeg and runs it under a run's controller.
#pragma once

#include <functional>

#include "base/clock.h"
#include "toolbox/commands.h"
#include "toolbox/process_controller.h"

namespace vantelo::toolbox {

// Whole percentages.
using Progress = std::function<void(int)>;

// `configured` when it is set, else the copy beside the program, else the one on PATH. Throws MediaToolboxError.
QString locate_ffmpeg(const QString& configured);

// Every operation throws MediaToolboxError, and MediaToolboxCancelled after a stop.
class Ffmpeg {
public:
    Ffmpeg(QString ffmpeg_exe, ProcessController& controller, const Clock& clock)
        : ffmpeg_exe_(std::move(ffmpeg_exe)), controller_(controller), clock_(clock) {}

    QString version();
    double probe_duration(const QString& input);
    // Reports at most 99 until FFmpeg has ended cleanly. Returns what it wrote to its error stream.
    QString run(const Command& command, const Progress& progress);

    void throw_if_cancelled() const;

private:
    // `environment` is added to this program's. `follow` gets each piece of the standard output, and an empty piece at
    // short intervals; the result keeps only the error stream.
    platform::ProcessResult execute(const QStringList& arguments, const QMap<QString, QString>& environment,
                                    const std::function<void(const QByteArray&)>& follow);
    // For questions that FFmpeg answers at once.
    platform::ProcessResult ask(const QStringList& arguments, const QString& timeout_message);

    QString ffmpeg_exe_;
    ProcessController& controller_;
    const Clock& clock_;
};

}  // namespace vantelo::toolbox
