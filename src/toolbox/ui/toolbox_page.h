// The page "工具箱": choose a tool and videos, and follow the run.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>

#include "base/background_job.h"
#include "toolbox/ui/file_panel.h"
#include "toolbox/ui/parameter_panel.h"
#include "toolbox/worker.h"

namespace vantelo::toolbox {

class MediaToolboxPrototype : public QStackedWidget {
public:
    MediaToolboxPrototype(shell::Prompts& prompts, const Clock& clock, QString ffmpeg_path, QWidget* parent = nullptr);
    ~MediaToolboxPrototype() override { shutdown_toolbox(); }

    // Ends a run and its FFmpeg.
    void shutdown_toolbox();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_workbench_page(QWidget& view);
    QLayout* build_top_bar();
    QWidget* build_execution_panel();

    void select_tool(int tool);
    void choose_toolbox_output();
    void preview_open_output();

    // Nothing, after a message, when the run cannot start.
    std::optional<ToolboxRun> prepare_run();
    void start_toolbox_processing();
    void follow_worker();
    void toggle_toolbox_pause();
    void stop_toolbox_processing();
    void reset_progress();
    void on_toolbox_finished(int successes, int failures, bool stopped);
    void set_toolbox_controls_running(bool running);
    void append_toolbox_log(const QString& message);

    shell::Prompts& prompts_;
    const Clock& clock_;
    const QString ffmpeg_path_;

    FilePanel* files_;
    ParameterPanel* parameters_;
    std::vector<QPushButton*> tabs_;
    QLineEdit* output_ = new QLineEdit;
    QProgressBar* progress_ = new QProgressBar;
    QPushButton* start_button_ = nullptr;
    QPushButton* pause_button_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QPlainTextEdit* log_ = new QPlainTextEdit;

    // Set for as long as a run goes on.
    std::shared_ptr<MediaToolboxWorker> worker_;
    BackgroundJob job_;
    bool paused_ = false;
    QString last_output_dir_;
};

}  // namespace vantelo::toolbox
