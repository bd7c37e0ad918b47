#include "pages/accounts/ui/account_widgets.h"

#include <QDateTime>
#include <QHeaderView>

#include "base/text.h"

namespace vantelo::pages {

namespace {

// The table's own padding leaves less than a button's usual height; two buttons one above the other are lower still.
constexpr int ROW_PADDING = 6;
constexpr int STACK_PADDING = 4;
const QString ROW_BUTTONS =
    QString("QPushButton { min-height: 36px; max-height: 42px; padding: 0 %1px; }").arg(ROW_PADDING);
// The heights are of the captions' room, inside the border: the buttons stand 26 px high, apart from one another and
// from the row's edges.
const QString STACKED_BUTTONS =
    QString("QPushButton { min-height: 24px; max-height: 24px; padding: 0 %1px; }").arg(STACK_PADDING);
// Between two buttons one above the other, and above and below them.
constexpr int STACK_SPACING = 5;
constexpr int STACK_MARGIN = 3;
constexpr int CELL_MARGIN = 2;

// The button's width in a row, or one above the other, whichever style it has now, and with its caption in `font`
// where that is given.
int button_width(QPushButton& button, bool now_stacked, bool stacked, const std::optional<QFont>& font) {
    button.ensurePolished();
    const int padding = 2 * ((stacked ? STACK_PADDING : ROW_PADDING) - (now_stacked ? STACK_PADDING : ROW_PADDING));
    const int caption = font ? QFontMetrics(*font).horizontalAdvance(button.text()) -
                                   button.fontMetrics().horizontalAdvance(button.text())
                             : 0;
    return std::max(button.minimumWidth(), button.sizeHint().width() + padding + caption);
}

}  // namespace

QTableWidgetItem* put_cell(QTableWidget& table, int row, int column, const QString& text, const QString& tool_tip) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    cell->setToolTip(shell::plain_tool_tip(tool_tip));
    table.setItem(row, column, cell);
    return cell;
}

void put_cells(QTableWidget& table, int row, int first_column, const QStringList& texts) {
    int column = first_column;
    for (const QString& text : texts) put_cell(table, row, column++, text, text);
}

void put_buttons(QTableWidget& table, int row, int column, const QList<QPushButton*>& buttons, int spacing) {
    auto* cell = new QWidget;
    // The table's own padding leaves less than a button's usual height.
    cell->setStyleSheet(ROW_BUTTONS);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(spacing);
    for (QPushButton* button : buttons) layout->addWidget(button);
    table.setCellWidget(row, column, cell);
}

ButtonCell::ButtonCell(const QList<QPushButton*>& buttons, int spacing)
    : layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)), buttons_(buttons), spacing_(spacing) {
    layout_->setContentsMargins(CELL_MARGIN, 1, CELL_MARGIN, 1);
    for (QPushButton* button : buttons_) layout_->addWidget(button);
    lay_out(false);
}

int ButtonCell::row_width(const std::optional<QFont>& font) const {
    int width = 2 * CELL_MARGIN + spacing_ * (int(buttons_.size()) - 1);
    for (QPushButton* button : buttons_) width += button_width(*button, stacked_, false, font);
    return width;
}

int ButtonCell::stack_width(const std::optional<QFont>& font) const {
    int width = 0;
    for (QPushButton* button : buttons_) width = std::max(width, button_width(*button, stacked_, true, font));
    return width + 2 * CELL_MARGIN;
}

void ButtonCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (const bool stacked = width() < row_width(); stacked != stacked_) lay_out(stacked);
}

void ButtonCell::lay_out(bool stacked) {
    stacked_ = stacked;
    setStyleSheet(stacked ? STACKED_BUTTONS : ROW_BUTTONS);
    layout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    layout_->setSpacing(stacked ? STACK_SPACING : spacing_);
    const int margin = stacked ? STACK_MARGIN : 1;
    layout_->setContentsMargins(CELL_MARGIN, margin, CELL_MARGIN, margin);
}

QString or_dash(const QString& text) {
    return first_non_empty({text, "—"});
}

QString local_time_text(double epoch, const QString& format) {
    return epoch > 0 ? QDateTime::fromSecsSinceEpoch(static_cast<qint64>(epoch)).toString(format) : QString();
}

QPushButton* at_least(int width, QPushButton* button) {
    button->setMinimumWidth(width);
    return button;
}

QHBoxLayout* right_aligned(const QList<QPushButton*>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons) row->addWidget(button);
    return row;
}

QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

QLabel* make_tinted_label(const QString& background, const QString& colour, int padding) {
    QLabel* label = wrapped(shell::make_label());
    label->setStyleSheet(
        fmt("background: {}; color: {}; padding: {}px; border-radius: 8px;", background, colour, padding));
    return label;
}

QVBoxLayout* dialog_column(QDialog& dialog, const QString& title, const QMargins& margins, int spacing) {
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

}  // namespace vantelo::pages
