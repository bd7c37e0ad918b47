#include "shell/ui/pagination_bar.h"

#include "base/text.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {

PaginationBar::PaginationBar(int default_size, const QList<int>& sizes, QWidget* parent)
    : QWidget(parent),
      page_size_(std::max(0, default_size)),
      total_label_(make_label()),
      size_combo_(new QComboBox),
      previous_button_(make_button("上一页", {}, this, [this] { move_by(-1); })),
      page_label_(make_label()),
      next_button_(make_button("下一页", {}, this, [this] { move_by(1); })) {
    for (const int size : sizes) size_combo_->addItem(size > 0 ? fmt("{} 条/页", size) : "全部", std::max(0, size));
    size_combo_->setCurrentIndex(size_combo_->findData(page_size_));
    connect(size_combo_, qOverload<int>(&QComboBox::currentIndexChanged), this, &PaginationBar::change_page_size);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    for (QWidget* part : QWidgetList{total_label_, size_combo_, previous_button_, page_label_, next_button_}) {
        layout->addWidget(part);
    }
    refresh_labels();
}

int PaginationBar::page_count() const {
    return page_size_ == 0 ? 1 : std::max(1, (total_items_ + page_size_ - 1) / page_size_);
}

void PaginationBar::set_total(int total_items) {
    total_items_ = std::max(0, total_items);
    current_page_ = std::min(current_page_, page_count());
    refresh_labels();
}

void PaginationBar::reset() {
    current_page_ = 1;
    refresh_labels();
}

void PaginationBar::change_page_size() {
    page_size_ = size_combo_->currentData().toInt();
    reset();
    emit changed();
}

void PaginationBar::move_by(int pages) {
    const int target = std::clamp(current_page_ + pages, 1, page_count());
    if (target == current_page_) return;
    current_page_ = target;
    refresh_labels();
    emit changed();
}

void PaginationBar::refresh_labels() {
    total_label_->setText(fmt("共 {} 条", total_items_));
    page_label_->setText(fmt("第 {} / {} 页", current_page_, page_count()));
    previous_button_->setEnabled(current_page_ > 1);
    next_button_->setEnabled(current_page_ < page_count());
}

}  // namespace vantelo::shell
