// The main window's navigation, expanded or compact.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "shell/ui/pages.h"

namespace vantelo::shell {

class Sidebar : public QFrame {
    Q_OBJECT

public:
    explicit Sidebar(const QString& brand_image);

    bool compact() const { return compact_; }
    void toggle_sidebar() { apply_sidebar_mode(!compact_); }
    void mark_page(PageId page);

signals:
    void page_chosen(PageId page);
    void website_requested();

private:
    void apply_sidebar_mode(bool compact);

    bool compact_ = false;
    QPushButton* toggle_;
    QLabel* brand_;
    QList<QPushButton*> nav_buttons_;
    QPushButton* official_website_button_;
    QLabel* version_;
};

}  // namespace vantelo::shell
