#include "shell/ui/split_toolbar.h"

#include <QResizeEvent>
#include <QStyleOptionFrame>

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

int placeholder_width(const QLineEdit& field) {
    const_cast<QLineEdit&>(field).ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QMargins margins = field.textMargins();
    // The line edit's own inner margin on either side, and a pixel of slack, as it elides a text wider by a fraction.
    const int text =
        field.fontMetrics().horizontalAdvance(field.placeholderText()) + margins.left() + margins.right() + 2 * 2 + 1;
    return field.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, field.fontMetrics().height()), &field)
        .width();
}

}  // namespace vantelo::shell
