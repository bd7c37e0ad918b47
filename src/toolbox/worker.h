// One run of a tool over a list of videos.
#pragma once

#include <QObject>

#include "toolbox/engine.h"

namespace vantelo::toolbox {

struct ToolboxRun {
    QStringList paths;
    ToolParameters parameters;
    // Both may be empty.
    QString output_root;
    QString ffmpeg_path;
};

// `run` blocks and emits from its own thread; pause, resume and cancel are called from any other.
// A row is a file's place in the list.
class MediaToolboxWorker : public QObject {
    Q_OBJECT

public:
    MediaToolboxWorker(ToolboxRun run, const Clock& clock) : run_(std::move(run)), clock_(clock) {}

    void run();
    bool pause() { return controller_.pause(); }
    bool resume() { return controller_.resume(); }
    void cancel() { controller_.cancel(); }

signals:
    void row_started(int row);
    void duration_read(int row, const QString& duration);
    void row_progress(int row, int percent);
    void row_finished(int row, bool succeeded, const QString& state, const QString& output_dir);
    void overall_progress(int percent);
    void log(const QString& message);
    void finished(int successes, int failures, bool stopped);

private:
    void process_rows(MediaToolboxEngine& engine);
    void process_row(MediaToolboxEngine& engine, int row);
    void emit_progress(int row, int percent);

    const ToolboxRun run_;
    const Clock& clock_;
    ProcessController controller_;
    int successes_ = 0;
    int failures_ = 0;
};

}  // namespace vantelo::toolbox
