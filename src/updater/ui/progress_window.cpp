#include "updater/ui/progress_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "updater/processes.h"

namespace vantelo::updater {
namespace {

constexpr const char* STYLE = R"(
    * { font-family: "Microsoft YaHei UI", "Noto Sans CJK SC"; font-size: 22pt; }
    #window { background: #f5f7fb; }
    #card { background: white; }
    #title { color: #17233d; font-weight: bold; }
    #status { color: #667085; padding: 12px 0; }
    #percent { color: #ff5757; font-weight: bold; min-width: 3em; }
    #hint { color: #98a2b3; }
    QProgressBar { background: #edf0f4; border: none; max-height: 22px; }
    QProgressBar::chunk { background: #ff5757; }
    QPushButton { background: #ff5757; color: white; border: none; padding: 6px 22px; margin-top: 12px; }
)";

QLabel* make_label(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setIndent(0);
    return label;
}

}  // namespace

UpdateProgressWindow::UpdateProgressWindow(UpdateOptions options) : options_(std::move(options)) {
    setObjectName("window");
    setWindowTitle("软件更新");
    setStyleSheet(STYLE);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->addWidget(build_card());
    setFixedSize(820, 420);
}

QWidget* UpdateProgressWindow::build_card() {
    status_ = make_label("status", "正在准备更新…");
    percent_ = make_label("percent", "0%");
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint_ = make_label("hint", "更新期间请勿关闭电脑或移动软件文件。");
    bar_ = new QProgressBar;
    bar_->setTextVisible(false);
    close_button_ = new QPushButton("关闭");
    connect(close_button_, &QPushButton::clicked, this, &QWidget::close);

    auto* progress_row = new QHBoxLayout;
    progress_row->setContentsMargins(0, 2, 0, 8);
    progress_row->setSpacing(12);
    progress_row->addWidget(bar_, 1);
    progress_row->addWidget(percent_);

    auto* card = new QFrame;
    card->setObjectName("card");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(30, 24, 30, 24);
    layout->setSpacing(0);
    layout->addWidget(make_label("title", "正在更新Vantelo"));
    layout->addWidget(status_);
    layout->addLayout(progress_row);
    layout->addWidget(hint_);
    layout->addWidget(close_button_, 0, Qt::AlignRight);
    layout->addStretch();
    close_button_->hide();
    return card;
}

void UpdateProgressWindow::center_window() {
    const QSize spare = (screen()->size() - size()).expandedTo({0, 0});
    move(spare.width() / 2, spare.height() / 2);
}

void UpdateProgressWindow::start() {
    center_window();
    show();
    worker_ = std::jthread([this] { work(); });
}

void UpdateProgressWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(finished_);
    if (!finished_) status_->setText("更新正在进行，请等待完成后自动重启软件。");
}

void UpdateProgressWindow::work() {
    try {
        const QString program = run_update(options_, [this](int percent, const QString& message) {
            post([=, this] { show_progress(percent, message); });
        });
        post([=, this] { show_success(program); });
    } catch (const std::exception& error) {
        const QString text = error.what();
        const auto* own = dynamic_cast<const UpdateApplyError*>(&error);
        write_error_file(options_.install_dir, text + "\n\n" + (own ? own->trace() : os::call_trace()));
        post([=, this] { show_failure("更新失败", "失败原因：" + text); });
    }
}

void UpdateProgressWindow::post(std::function<void()> event) {
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

void UpdateProgressWindow::show_progress(int percent, const QString& message) {
    bar_->setValue(percent);
    percent_->setText(QString::number(percent) + '%');
    status_->setText(message);
}

void UpdateProgressWindow::show_success(const QString& program) {
    show_progress(100, "更新完成，正在重新打开软件…");
    hint_->setText("请稍候，软件将自动启动。");
    exit_code_ = 0;
    finished_ = true;
    QTimer::singleShot(700ms, this, [=, this] { restart(program); });
}

void UpdateProgressWindow::show_failure(const QString& status, const QString& hint) {
    status_->setText(status);
    hint_->setText(hint);
    exit_code_ = 1;
    finished_ = true;
    close_button_->show();
    // A long reason must stay readable.
    layout()->activate();
    setFixedHeight(std::max(height(), heightForWidth(width())));
}

void UpdateProgressWindow::restart(const QString& program) {
    try {
        launch_application(program, options_.install_dir);
        QTimer::singleShot(1200ms, this, &QWidget::close);
    } catch (const SystemError& error) {
        show_failure("更新已完成，但自动重启失败", QString("请手动打开软件。原因：") + error.what());
    }
}

}  // namespace vantelo::updater
