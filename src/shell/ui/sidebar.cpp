#include "shell/ui/sidebar.h"

#include "shell/app_identity.h"
#include "shell/ui/brand_image_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {

Sidebar::Sidebar(const QString& brand_image)
    : toggle_(make_button("☰", {}, this, &Sidebar::toggle_sidebar)),
      brand_(new BrandImageLabel(brand_image)),
      official_website_button_(make_button("云剪辑官网", "nav", this, &Sidebar::website_requested)),
      version_(make_label()) {
    setObjectName("sidebar");
    toggle_->setToolTip("展开或收起左侧导航");
    toggle_->setFixedWidth(52);
    toggle_->setStyleSheet("QPushButton { padding: 0; }");
    brand_->setFixedSize(236, 76);
    official_website_button_->setToolTip("云剪辑官网");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 16);
    layout->addWidget(toggle_, 0, Qt::AlignRight);
    layout->addWidget(brand_);
    for (const PageEntry& page : PAGES) {
        QPushButton* button = make_button(page.caption, "nav", this, [this, id = page.id] { emit page_chosen(id); });
        button->setToolTip(page.caption);
        button->setCheckable(true);
        nav_buttons_ << button;
    }
    for (QPushButton* button : nav_buttons_ + QList{official_website_button_}) {
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        layout->addWidget(button, 1);
    }
    layout->addStretch();
    layout->addWidget(version_);
    apply_sidebar_mode(false);
}

void Sidebar::mark_page(PageId page) {
    for (int index = 0; index < nav_buttons_.size(); ++index) nav_buttons_[index]->setChecked(PAGES[index].id == page);
}

void Sidebar::apply_sidebar_mode(bool compact) {
    compact_ = compact;
    setFixedWidth(compact ? 92 : 260);
    // The buttons give up their upper and lower padding rather than overlap in a low window.
    setStyleSheet(QString("QPushButton#nav { padding-top: 0; padding-bottom: 0; max-height: 62px; ") +
                  (compact ? "text-align: center; padding-left: 0; padding-right: 0; }" : "}"));
    toggle_->setText(compact ? "☰" : "‹");
    brand_->setVisible(!compact);
    for (int index = 0; index < nav_buttons_.size(); ++index) {
        nav_buttons_[index]->setText(compact ? PAGES[index].compact_caption : PAGES[index].caption);
    }
    official_website_button_->setText(compact ? "官网" : "云剪辑官网");
    version_->setText(compact ? APP_VERSION : "服务就绪\n" + APP_VERSION);
    version_->setAlignment(compact ? Qt::AlignCenter : Qt::AlignLeft);
    version_->setStyleSheet(compact ? "color: #687186; font-size: 16px; padding: 12px 0;"
                                    : "color: #687186; padding: 12px;");
}

}  // namespace vantelo::shell
