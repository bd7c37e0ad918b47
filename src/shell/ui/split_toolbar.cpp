#include "shell/ui/split_toolbar.h"

#include <QResizeEvent>

namespace vantelo::shell {

SplitToolbar::SplitToolbar(QHBoxLayout* first, QHBoxLayout* second, QWidget* parent)
    : QWidget(parent), rows_(new QBoxLayout(QBoxLayout::LeftToRight, this)), first_(first), second_(second) {
    rows_->setContentsMargins({});
    rows_->setSizeConstraint(QLayout::SetNoConstraint);
    rows_->addLayout(first_, 1);
    rows_->addLayout(second_);
    // Stacked, the second row keeps its buttons at their size on the left.
    second_->addStretch();
}

QSize SplitToolbar::minimumSizeHint() const {
    const int width = std::max(first_->minimumSize().width(), second_->minimumSize().width());
    return {width, QWidget::minimumSizeHint().height()};
}

void SplitToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side_by_side = first_->sizeHint().width() + rows_->spacing() + second_->sizeHint().width();
    const auto direction = event->size().width() >= side_by_side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (rows_->direction() != direction) rows_->setDirection(direction);
}

}  // namespace vantelo::shell
