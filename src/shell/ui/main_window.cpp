#include "shell/ui/main_window.h"

#include <QCloseEvent>
#include <QScrollArea>

#include "shell/app_identity.h"
#include "shell/ui/sidebar.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {
namespace {

// In a small window a page scrolls rather than squeeze its buttons until their captions are cut.
QScrollArea* make_page_frame() {
    auto* frame = new QScrollArea;
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidgetResizable(true);
    frame->setObjectName("root");
    frame->viewport()->setAutoFillBackground(false);
    return frame;
}

QScrollArea& page_frame(const QStackedWidget& stack, PageId id) {
    return *static_cast<QScrollArea*>(stack.widget(static_cast<int>(id)));
}

}  // namespace

MainWindow::MainWindow(const AppPaths& paths)
    : sidebar_(new Sidebar(paths.brand_image())),
      page_title_(make_label({}, "title")),
      global_topbar_(build_top_bar()),
      stack_(new QStackedWidget),
      body_layout_(new QVBoxLayout) {
    setWindowTitle(APP_WINDOW_TITLE);
    setWindowIcon(QIcon(paths.app_icon()));
    resize(1740, 980);
    setMinimumSize(1024, 640);
    setup_ui();
    switch_page(PageId::Dashboard);
}

void MainWindow::setup_ui() {
    auto* root = new QWidget;
    root->setObjectName("root");
    setCentralWidget(root);
    auto* columns = new QHBoxLayout(root);
    columns->setContentsMargins({});
    columns->setSpacing(0);
    columns->addWidget(sidebar_);
    columns->addLayout(body_layout_, 1);
    body_layout_->addWidget(global_topbar_);
    body_layout_->addWidget(stack_, 1);
    for (size_t count = 0; count < PAGES.size(); ++count) stack_->addWidget(make_page_frame());

    connect(sidebar_, &Sidebar::page_chosen, this, &MainWindow::switch_page);
    connect(sidebar_, &Sidebar::website_requested, this, &MainWindow::website_requested);
}

QWidget* MainWindow::build_top_bar() {
    auto* bar = new QFrame;
    bar->setObjectName("topbar");
    auto* layout = new QHBoxLayout(bar);
    layout->addWidget(page_title_);
    layout->addStretch();
    layout->addWidget(make_button("运行前检测", {}, this, &MainWindow::preflight_requested));
    layout->addWidget(make_button("＋ 新建发布任务", "primary", this, &MainWindow::new_task_requested));
    return bar;
}

void MainWindow::set_page(PageId id, QWidget* new_page, std::function<void()> refresh) {
    page_frame(*stack_, id).setWidget(new_page);
    new_page->setAutoFillBackground(false);
    refreshes_[id] = std::move(refresh);
}

QWidget* MainWindow::page_parent(PageId id) const {
    return page_frame(*stack_, id).viewport();
}

QWidget* MainWindow::page(PageId id) const {
    return page_frame(*stack_, id).widget();
}

void MainWindow::switch_page(PageId id) {
    const PageEntry& entry = PAGES.at(static_cast<size_t>(id));
    stack_->setCurrentIndex(static_cast<int>(id));
    page_title_->setText(entry.caption);
    global_topbar_->setVisible(entry.shows_top_bar);
    sidebar_->mark_page(id);
    emit page_shown(id);
    if (const auto& refresh = refreshes_[id]) refresh();
}

void MainWindow::apply_responsive_layout() {
    const bool tight = sidebar_->compact() || should_use_compact_layout(width(), height());
    body_layout_->setContentsMargins(tight ? QMargins(12, 12, 12, 12) : QMargins(24, 18, 24, 24));
    emit layout_changed(tight, width() - sidebar_->maximumWidth());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    apply_responsive_layout();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closing();
}

}  // namespace vantelo::shell
