#include "authoring/wizard/ui/accounts_step.h"

#include <QScrollBar>
#include <functional>

#include "authoring/wizard/ui/form_fields.h"
#include "base/text.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

// The list's grid has a column each for the tick, the avatar, the name, the groups, the note, the status, "无窗口"
// and the moves.
constexpr int NAME_COLUMN = 2;
constexpr int GROUP_COLUMN = 3;
constexpr int REMARK_COLUMN = 4;
constexpr int STATUS_COLUMN = 5;
constexpr int WINDOW_COLUMN = 6;
constexpr int COLUMNS = 8;
// Short of room, the note stands under the name and "无窗口" under the status.
constexpr std::pair<int, int> UNDER[] = {{NAME_COLUMN, REMARK_COLUMN}, {STATUS_COLUMN, WINDOW_COLUMN}};
constexpr int ROW_HEIGHT = 68;
constexpr int SPACING = 18;
constexpr int EDGE = 10;
// The height that the text of a row may take inside its card.
constexpr int TEXT_HEIGHT = ROW_HEIGHT - 6;

QLabel* account_label(const QString& text, const QString& style, int width, const QString& tip, int whole_up_to = 0) {
    auto* label = new ElidedLabel(text, width, whole_up_to);
    label->setObjectName(style);
    label->setToolTip(plain_tool_tip(tip));
    return label;
}

// The groups' pieces, between which their lines break: a group is a name and stays whole, and the caption stays with
// the first.
QStringList group_pieces(const Account& account) {
    QStringList pieces;
    for (const QString& group : account.groups) pieces << group + "、";
    if (pieces.isEmpty()) return {"分组："};
    pieces.back().chop(1);
    pieces.front().prepend("分组：");
    return pieces;
}

// The width at which a label shows its text in one line.
int one_line(const QLabel* label) {
    return label->fontMetrics().horizontalAdvance(label->text()) + 1 + label->width() - label->contentsRect().width();
}

// The width that a cell asks for to show its text in one line, whatever it is held to.
int asked(const QWidget* cell) {
    const auto* label = qobject_cast<const QLabel*>(cell);
    if (dynamic_cast<const NaturalLabel*>(cell) != nullptr) return one_line(label);
    // A label's own hint may fall short of its text by a fraction of a pixel, for which it would elide it.
    const int hint = label != nullptr ? std::max(one_line(label), label->sizeHint().width()) : cell->sizeHint().width();
    return std::max({hint, cell->minimumSizeHint().width(), cell->minimumWidth()});
}

// The least width at which an account's groups stand within its row, no group broken.
int least_groups_width(const Account& account, const NaturalLabel* label) {
    int width = 0;
    for (const QString& piece : group_pieces(account))
        width = std::max(width, label->fontMetrics().horizontalAdvance(piece) + 1);
    width += label->width() - label->contentsRect().width();
    const int whole = std::max(width, one_line(label));
    while (width < whole && label->heightForWidth(width) > TEXT_HEIGHT) width = std::min(whole, width + 8);
    return width;
}

// A cell of the list's grid under whose text another may stand.
QWidget* upper_cell(QWidget* text) {
    auto* cell = new QWidget;
    auto* lines = new QVBoxLayout(cell);
    lines->setContentsMargins({});
    lines->setSpacing(0);
    lines->addWidget(text);
    return cell;
}

struct AccountCells {
    // One to a column, as they stand in one line.
    QList<QWidget*> texts;
    NaturalLabel* groups;
    QLabel* note;
};

// The texts of an account's row after its tick, one to a column. The name and the status stay whole; the groups
// break between groups, and the note gives way.
AccountCells account_labels(const Account& account) {
    QLabel* avatar = make_label(first_chars(account.name, 1), "taskAccountAvatar");
    avatar->setFixedSize(38, 38);
    avatar->setAlignment(Qt::AlignCenter);
    const QString remark = first_non_empty({trim(account.remark), "未填写"});
    QLabel* status = account_label(account.status, "taskAccountStatus", 110,
                                   first_non_empty({account.status_detail, account.status}), 160);
    status->setProperty("loggedIn", account.status == ACCOUNT_STATUS_LOGGED_IN);
    auto* groups = new NaturalLabel({}, "taskAccountGroup");
    groups->set_pieces(group_pieces(account));
    groups->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    groups->setToolTip(plain_tool_tip(account.group_display()));
    QLabel* note = account_label("备注：" + remark, "taskAccountRemark", 100, remark);
    return {{avatar, account_label(account.name, "taskAccountName", 180, account.name, 360), groups, note, status,
             make_label("无窗口", "muted")},
            groups,
            note};
}

// The list asks for the width that shows every row in one line, whatever it is laid out in.
class AccountList : public QWidget {
public:
    explicit AccountList(std::function<int()> one_line_width) : one_line_width_(std::move(one_line_width)) {}
    QSize sizeHint() const override { return {one_line_width_(), QWidget::sizeHint().height()}; }

private:
    std::function<int()> one_line_width_;
};

// The tick and the two moves keep a margin from the card's edges.
QWidget* inset(const QList<QWidget*>& widgets, QMargins margins) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(margins);
    row->setSpacing(SPACING);
    for (QWidget* widget : widgets) row->addWidget(widget);
    return box;
}

// So that an untouched edit hands back the stored order.
void put_first(std::vector<Account>& accounts, const QStringList& names) {
    std::ranges::stable_sort(accounts, {}, [&names](const Account& account) {
        return names.contains(account.name) ? names.indexOf(account.name) : names.size();
    });
}

}  // namespace

AccountsStep::AccountsStep(TaskDraft& draft, std::vector<Account> accounts) : draft_(draft) {
    if (draft.edit) put_first(accounts, draft.edit->batch.accounts);
    QVBoxLayout* layout = section_intro(this, "选择发布账号", "同一账号内部顺序发布，不同账号按照并发数量自动运行。");
    layout->addLayout(build_controls(accounts));

    // One grid for all the rows, so that their columns line up: each column is as wide as its widest cell where there
    // is room and the notes take what is left over; short of room, the notes stand under the names.
    auto* list = new AccountList([this] { return one_line_width(); });
    list->setObjectName("taskAccountList");
    cards_ = new QGridLayout(list);
    cards_->setContentsMargins({});
    cards_->setHorizontalSpacing(SPACING);
    cards_->setVerticalSpacing(8);
    cards_->setColumnStretch(REMARK_COLUMN, 1);
    for (const Account& account : accounts) add_card(account);
    lay_out_rows();
    area_ = scrolling(list);
    area_->setObjectName("taskAccountScroll");
    list->installEventFilter(this);
    layout->addWidget(area_, 1);
    update_selected_count();
}

QLayout* AccountsStep::build_controls(const std::vector<Account>& accounts) {
    QStringList groups;
    for (const Account& account : accounts) groups += account.groups;
    groups.removeDuplicates();
    std::sort(groups.begin(), groups.end(), text_less);
    group_filter_->addItems(QStringList{"全部分组"} + groups);
    connect(group_filter_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AccountsStep::filter_wizard_accounts);
    selected_count_ = make_label({}, "muted");
    group_filter_->setAccessibleName("账号分组");
    return row_of({make_label("账号分组"), group_filter_,
                   make_button("全选", {}, this, [this] { set_visible_accounts_checked(true); }),
                   make_button("取消全选", {}, this, [this] { set_visible_accounts_checked(false); }), nullptr,
                   selected_count_});
}

int AccountsStep::whole_width() const {
    area_->widget()->ensurePolished();
    const QMargins margins = layout()->contentsMargins();
    return area_->widget()->sizeHint().width() + area_->verticalScrollBar()->sizeHint().width() +
           2 * area_->frameWidth() + margins.left() + margins.right();
}

void AccountsStep::add_card(const Account& account) {
    QFrame* card = make_card();
    card->setFixedHeight(ROW_HEIGHT);
    auto* tick = new QCheckBox;
    tick->setAccessibleName(account.name);
    tick->setChecked(draft_.edit ? draft_.edit->batch.accounts.contains(account.name)
                                 : account.status == ACCOUNT_STATUS_LOGGED_IN);
    connect(tick, &QCheckBox::toggled, this, &AccountsStep::update_selected_count);

    QList<QWidget*> moves;
    for (const int direction : {-1, 1}) {
        QPushButton* move = make_button(direction < 0 ? "↑" : "↓", "taskAccountMove", this,
                                        [this, card, direction] { move_wizard_account(card, direction); });
        move->setToolTip(direction < 0 ? "在本任务中向上移动该账号" : "在本任务中向下移动该账号");
        move->setFixedWidth(42);
        move->setAccessibleName(account.name + (direction < 0 ? "：上移" : "：下移"));
        moves << move;
    }
    const AccountCells labels = account_labels(account);
    const QList<QWidget*> texts =
        QList<QWidget*>{inset({tick}, {EDGE, 0, 0, 0})} + labels.texts + QList<QWidget*>{inset(moves, {0, 0, EDGE, 0})};
    QList<QWidget*> cells = texts;
    for (const auto& [upper, lower] : UNDER) cells[upper] = upper_cell(texts[upper]);
    // The card first, so that the cells lie above it.
    card->setParent(cards_->parentWidget());
    for (QWidget* cell : cells) cell->setParent(cards_->parentWidget());
    rows_.push_back({account, card, tick, cells, texts, labels.groups, labels.note});
}

// The shown rows one under the other, from the top, in the task's order; the hidden ones hold no grid row.
void AccountsStep::lay_out_rows() {
    while (QLayoutItem* item = cards_->takeAt(0)) delete item;
    const bool all = group_filter_->currentIndex() <= 0;
    int shown = 0;
    for (const Row& row : rows_) {
        const bool visible = all || row.account.belongs_to_group(group_filter_->currentText());
        for (const auto& [upper, lower] : UNDER) row.cells[upper]->layout()->removeWidget(row.cells[lower]);
        if (visible) {
            cards_->addWidget(row.card, shown, 0, 1, COLUMNS);
            for (int column = 0; column < COLUMNS; ++column) {
                const auto* under = std::ranges::find(UNDER, column, &std::pair<int, int>::second);
                if (notes_under_names_ && under != std::end(UNDER)) {
                    row.cells[under->first]->layout()->addWidget(row.cells[column]);
                } else {
                    cards_->addWidget(row.cells[column], shown, column, Qt::AlignVCenter);
                }
            }
        }
        row.card->setVisible(visible);
        for (QWidget* cell : row.cells) cell->setVisible(visible);
        if (!visible) continue;
        cards_->setRowMinimumHeight(shown, ROW_HEIGHT);
        cards_->setRowStretch(shown++, 0);
    }
    for (int rest = shown; rest < cards_->rowCount(); ++rest) {
        cards_->setRowMinimumHeight(rest, 0);
        cards_->setRowStretch(rest, 0);
    }
    cards_->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), shown, 0);
    cards_->setRowStretch(shown, 1);
}

// The notes stand under the names where the rows lack the room for every cell in one line. The groups then take the
// room that names and notes leave, up to their whole width and never less than shows each group whole within the row,
// and the notes what the groups leave.
void AccountsStep::fit_groups_and_notes() {
    if (rows_.empty()) return;
    int least = 0;
    for (const Row& row : rows_) {
        if (!row.card->isHidden()) least = std::max(least, least_groups_width(row.account, row.groups));
    }
    for (const Row& row : rows_) {
        if (row.groups->minimumWidth() != least) row.groups->setMinimumWidth(least);
    }
    const bool under = cards_->parentWidget()->width() < one_line_width();
    if (under != notes_under_names_) {
        notes_under_names_ = under;
        cards_->setColumnStretch(REMARK_COLUMN, under ? 0 : 1);
        cards_->setColumnStretch(NAME_COLUMN, under ? 1 : 0);
        // Under the name the note takes the width of the names' column, and asks for none.
        for (const Row& row : rows_)
            row.note->setSizePolicy(under ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
        lay_out_rows();
    }
    int groups = QWIDGETSIZE_MAX;
    if (notes_under_names_) {
        // The room from the names' column to the statuses', as the grid lays the cells out now; the grid keeps the
        // spacing beside the notes' empty column.
        cards_->activate();
        const auto shown = std::ranges::find_if(rows_, [](const Row& row) { return !row.card->isHidden(); });
        if (shown == rows_.end()) return;
        const int room =
            shown->cells[STATUS_COLUMN]->x() - shown->cells[NAME_COLUMN]->x() - (STATUS_COLUMN - NAME_COLUMN) * SPACING;
        // The groups break rather than cut the notes, and break only where they must.
        const int names = std::max(widest_shown(NAME_COLUMN), widest_shown(REMARK_COLUMN));
        groups = std::clamp(room - names, least, std::max(least, widest_shown(GROUP_COLUMN)));
    }
    if (groups == groups_cap_) return;
    groups_cap_ = groups;
    for (const Row& row : rows_) row.groups->setMaximumWidth(groups);
}

int AccountsStep::widest_shown(int column) const {
    int widest = 0;
    for (const Row& row : rows_) {
        if (row.card->isHidden()) continue;
        widest = std::max(widest, asked(row.texts[column]));
    }
    return widest;
}

int AccountsStep::one_line_width() const {
    int width = SPACING * (COLUMNS - 1);
    for (int column = 0; column < COLUMNS; ++column) width += widest_shown(column);
    return width;
}

bool AccountsStep::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &AccountsStep::fit_groups_and_notes, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void AccountsStep::move_wizard_account(QWidget* card, int direction) {
    const auto found = std::ranges::find(rows_, card, &Row::card);
    const auto position = found - rows_.begin();
    const auto target = position + direction;
    if (found == rows_.end() || target < 0 || target >= std::ssize(rows_)) return;
    std::swap(rows_[position], rows_[target]);
    lay_out_rows();
    update_selected_count();
}

void AccountsStep::filter_wizard_accounts() {
    lay_out_rows();
}

void AccountsStep::set_visible_accounts_checked(bool ticked) {
    for (const Row& row : rows_) {
        const QSignalBlocker quiet(row.tick);
        if (!row.card->isHidden()) row.tick->setChecked(ticked);
    }
    update_selected_count();
}

void AccountsStep::update_selected_count() {
    draft_.accounts.clear();
    for (const Row& row : rows_) {
        if (row.tick->isChecked()) draft_.accounts << row.account.name;
    }
    selected_count_->setText(fmt("已选择 {} 个账号", draft_.accounts.size()));
    emit draft_.changed();
}

}  // namespace vantelo::authoring
