// The window's frame: navigation, top bar and the stack of pages. It knows none of the pages.
#pragma once

#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <functional>
#include <map>

#include "shell/app_paths.h"
#include "shell/ui/pages.h"

namespace vantelo::shell {

class Sidebar;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const AppPaths& paths);

    // The window takes `page` over. `refresh` runs whenever the page is switched to.
    void set_page(PageId id, QWidget* page, std::function<void()> refresh = {});
    // The parent to build a page under, so that it is styled where it stays rather than again when it is set.
    QWidget* page_parent(PageId id) const;
    QWidget* page(PageId id) const;
    PageId current_page() const { return static_cast<PageId>(stack_->currentIndex()); }
    void switch_page(PageId id);

    void apply_responsive_layout();

signals:
    // Before the page's own refresh.
    void page_shown(PageId id);
    // `content_width` is what the sidebar leaves.
    void layout_changed(bool tight, int content_width);
    void preflight_requested();
    void new_task_requested();
    void website_requested();
    // The close cannot be refused.
    void closing();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_ui();
    QWidget* build_top_bar();

    Sidebar* sidebar_;
    QLabel* page_title_;
    QWidget* global_topbar_;
    QStackedWidget* stack_;
    QVBoxLayout* body_layout_;
    std::map<PageId, std::function<void()>> refreshes_;
};

}  // namespace vantelo::shell
