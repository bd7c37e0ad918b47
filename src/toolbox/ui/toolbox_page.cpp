#include "toolbox/ui/toolbox_page.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include "base/error.h"
#include "base/path.h"
#include "base/resource.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/widgets.h"
#include "toolbox/ui/home_view.h"
#include "toolbox/ui/tools.h"

namespace vantelo::toolbox {
namespace {

using shell::make_button;
using Page = MediaToolboxPrototype;

enum View { HOME, WORKBENCH };

// Scrolls on small screens. The frame and its view take their place before the view is filled: a finished part that
// moves is styled again.
QWidget& add_scrolled_view(QStackedWidget& stack) {
    auto* area = new QScrollArea;
    stack.addWidget(area);
    auto* view = new QWidget;
    view->setObjectName("scrolled");
    area->setWidget(view);
    area->setWidgetResizable(true);
    return *view;
}

}  // namespace

MediaToolboxPrototype::MediaToolboxPrototype(shell::Prompts& prompts, const Clock& clock, QString ffmpeg_path,
                                             QWidget* parent)
    : QStackedWidget(parent),
      prompts_(prompts),
      clock_(clock),
      ffmpeg_path_(std::move(ffmpeg_path)),
      files_(new FilePanel(prompts)),
      parameters_(new ParameterPanel(prompts)) {
    setObjectName("toolboxPage");
    setStyleSheet(resource_text("toolbox/ui/toolbox.qss"));
    setAcceptDrops(true);
    build_home_page(add_scrolled_view(*this), [this](int tool) { select_tool(tool); });
    build_workbench_page(add_scrolled_view(*this));
    connect(files_, &FilePanel::log, this, &Page::append_toolbox_log);
    connect(files_, &FilePanel::cleared, this, [this] { reset_progress(); });
    set_toolbox_controls_running(false);
}

void MediaToolboxPrototype::build_workbench_page(QWidget& view) {
    QVBoxLayout* layout = shell::page_container(&view);
    layout->addLayout(build_top_bar());
    auto* halves = new QSplitter;
    layout->addWidget(halves, 1);
    halves->addWidget(files_);
    halves->addWidget(parameters_);
    halves->setStretchFactor(0, 3);
    halves->setStretchFactor(1, 2);
    // The parameters are wide enough for their description on one line and the plan in two, so that a laptop's window
    // shows the forms whole and the start button below them without scrolling; the list takes the rest.
    halves->setSizes({780, 660});
    halves->setChildrenCollapsible(false);
    layout->addWidget(build_execution_panel());
}

QLayout* MediaToolboxPrototype::build_top_bar() {
    auto* bar = new QHBoxLayout;
    // The note at the end keeps off the page's scroll bar, as the texts inside the panels below keep off their edges.
    bar->setContentsMargins(0, 0, 12, 0);
    bar->addWidget(make_button("← 工具箱首页", {}, this, [this] { setCurrentIndex(HOME); }));
    for (int tool = 0; tool < std::ssize(TOOL_SPECS); ++tool) {
        QPushButton* tab =
            tabs_.emplace_back(make_button(TOOL_SPECS[tool].title, "toolTab", this, [=, this] { select_tool(tool); }));
        tab->setCheckable(true);
        tab->setAutoExclusive(true);
        bar->addWidget(tab);
    }
    bar->addStretch();
    bar->addWidget(shell::make_label("本地处理 · 原文件不修改", "muted"));
    return bar;
}

QWidget* MediaToolboxPrototype::build_execution_panel() {
    output_->setPlaceholderText("可选；未选择时在原视频旁创建“工具箱输出”");
    progress_->setValue(0);
    progress_->setAccessibleName("总进度");
    start_button_ = make_button("开始处理", "primary", this, &Page::start_toolbox_processing);
    pause_button_ = make_button("暂停", {}, this, &Page::toggle_toolbox_pause);
    stop_button_ = make_button("停止", "danger", this, &Page::stop_toolbox_processing);
    log_->setReadOnly(true);
    log_->setFixedHeight(112);
    log_->setPlaceholderText("运行日志会固定显示最新内容……");

    QFrame* panel = shell::make_card();
    auto* layout = new QVBoxLayout(panel);
    const auto add_row = [&](const QString& label, QWidget* field, std::initializer_list<QWidget*> buttons) {
        auto* row = new QHBoxLayout;
        row->addWidget(shell::make_label(label));
        row->addWidget(field, 1);
        for (QWidget* button : buttons) row->addWidget(button);
        layout->addLayout(row);
    };
    add_row("输出目录", output_,
            {make_button("选择目录", {}, this, &Page::choose_toolbox_output),
             make_button("打开目录", {}, this, &Page::preview_open_output)});
    add_row("总进度", progress_, {start_button_, pause_button_, stop_button_});
    layout->addWidget(log_);
    return panel;
}

void MediaToolboxPrototype::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MediaToolboxPrototype::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    files_->add_toolbox_paths(paths);
    event->acceptProposedAction();
}

void MediaToolboxPrototype::select_tool(int tool) {
    if (worker_ && tool != parameters_->current_tool())
        return append_toolbox_log("处理中不能切换工具，请先等待完成或停止任务。");
    parameters_->show_tool(tool);
    tabs_[tool]->setChecked(true);
    setCurrentIndex(WORKBENCH);
    append_toolbox_log(fmt("已切换到“{}”参数页面。", TOOL_SPECS[tool].title));
}

void MediaToolboxPrototype::choose_toolbox_output() {
    const QString folder = prompts_.choose_folder("选择工具箱输出目录", {});
    if (folder.isEmpty()) return;
    output_->setText(folder);
    append_toolbox_log("输出目录已设置：" + folder);
}

void MediaToolboxPrototype::preview_open_output() {
    const QString folder = first_non_empty({trim(output_->text()), last_output_dir_});
    if (folder.isEmpty()) return append_toolbox_log("处理完成后可从这里打开输出目录。");
    if (!QFileInfo::exists(folder)) return append_toolbox_log("输出目录尚不存在：" + folder);
    try {
        prompts_.open_with_shell(platform::resolve_path(folder));
        append_toolbox_log("已打开输出目录：" + folder);
    } catch (const IoError&) {
        append_toolbox_log("系统未能打开输出目录：" + folder);
    }
}

std::optional<ToolboxRun> MediaToolboxPrototype::prepare_run() {
    const auto refuse = [this](const QString& title, const QString& text) {
        prompts_.warning(title, text);
        return std::nullopt;
    };
    ToolboxRun run{.paths = files_->paths(), .output_root = trim(output_->text()), .ffmpeg_path = ffmpeg_path_};
    for (const QString& path : run.paths) {
        if (!QFileInfo(path).isFile()) return refuse("视频文件不存在", "请重新选择或移除：" + file_name(path));
    }
    if (run.paths.isEmpty()) {
        prompts_.information("请添加视频", "请先添加至少一个有效视频文件。");
        return std::nullopt;
    }
    try {
        run.parameters = parameters_->collect_toolbox_parameters();
    } catch (const ValueError& error) {
        return refuse("参数不正确", error.message());
    }
    if (const QFileInfo root(run.output_root); root.exists() && !root.isDir())
        return refuse("输出目录不正确", "所选输出路径不是文件夹。");
    return run;
}

void MediaToolboxPrototype::start_toolbox_processing() {
    const auto run = worker_ ? std::nullopt : prepare_run();
    if (!run) return;
    reset_progress();
    set_toolbox_controls_running(true);
    append_toolbox_log(fmt("开始“{}”，共 {} 个视频。", TOOL_SPECS[run->parameters.index()].title, run->paths.size()));

    // The run's thread may let go of it last.
    worker_.reset(new MediaToolboxWorker(*run, clock_), std::mem_fn(&QObject::deleteLater));
    follow_worker();
    job_ = BackgroundJob::start(
        this, [worker = worker_](const BackgroundJob&) { worker->run(); }, [] {},
        [this](const std::exception& error) { append_toolbox_log(error_message(error)); });
}

void MediaToolboxPrototype::follow_worker() {
    using Worker = MediaToolboxWorker;
    const Worker* worker = worker_.get();
    const auto show_percent = [this](int row, int percent) { files_->show_state(row, fmt("处理中 {}%", percent)); };
    connect(worker, &Worker::row_started, this, [=](int row) { show_percent(row, 0); });
    connect(worker, &Worker::row_progress, this, show_percent);
    connect(worker, &Worker::duration_read, files_, &FilePanel::show_duration);
    connect(worker, &Worker::row_finished, this,
            [this](int row, bool succeeded, const QString& state, const QString& folder) {
                files_->show_state(row, state, folder);
                if (succeeded) last_output_dir_ = folder;
            });
    connect(worker, &Worker::overall_progress, progress_, &QProgressBar::setValue);
    connect(worker, &Worker::log, this, &Page::append_toolbox_log);
    connect(worker, &Worker::finished, this, &Page::on_toolbox_finished);
}

void MediaToolboxPrototype::toggle_toolbox_pause() {
    if (!worker_) return;
    if (paused_ ? worker_->resume() : worker_->pause()) {
        paused_ = !paused_;
        pause_button_->setText(paused_ ? "继续" : "暂停");
        append_toolbox_log(paused_ ? "任务已暂停，当前转换进程已挂起。" : "任务已继续。");
    } else if (!paused_) {
        append_toolbox_log("当前正处于文件切换阶段，请稍后再试。");
    }
}

void MediaToolboxPrototype::stop_toolbox_processing() {
    if (!worker_) return;
    stop_button_->setEnabled(false);
    pause_button_->setEnabled(false);
    append_toolbox_log("正在停止任务并清理未完成文件……");
    worker_->cancel();
}

void MediaToolboxPrototype::on_toolbox_finished(int successes, int failures, bool stopped) {
    worker_.reset();
    set_toolbox_controls_running(false);
    if (!stopped) progress_->setValue(100);
    // A full bar says that every file was handled, and its words say how it went.
    progress_->setFormat(fmt("{}：成功 {} 个，失败 {} 个", stopped ? "已停止" : "已结束", successes, failures));
    append_toolbox_log(fmt(stopped ? "任务已停止：成功 {} 个，失败 {} 个。" : "全部任务结束：成功 {} 个，失败 {} 个。",
                           successes, failures));
}

void MediaToolboxPrototype::reset_progress() {
    progress_->setValue(0);
    progress_->setFormat("%p%");
}

void MediaToolboxPrototype::shutdown_toolbox() {
    if (worker_) worker_->cancel();
    job_.wait(5s);
}

void MediaToolboxPrototype::set_toolbox_controls_running(bool running) {
    paused_ = false;
    files_->set_running(running);
    parameters_->set_editable(!running);
    for (QPushButton* tab : tabs_) tab->setDisabled(running);
    output_->setDisabled(running);
    start_button_->setDisabled(running);
    pause_button_->setText("暂停");
    pause_button_->setEnabled(running);
    stop_button_->setEnabled(running);
}

void MediaToolboxPrototype::append_toolbox_log(const QString& message) {
    log_->appendPlainText(clock_.now().toString("[HH:mm:ss] ") + message);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

}  // namespace vantelo::toolbox
