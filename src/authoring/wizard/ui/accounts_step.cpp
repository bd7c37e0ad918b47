#include "authoring/wizard/ui/accounts_step.h"

#include <QScrollBar>
#include <functional>

#include "authoring/wizard/ui/form_fields.h"
#include "base/text.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

// The list's grid has a column each for the tick, the avatar, the name, the groups, the note, the status, "无窗口"
// and the moves.
constexpr int GROUP_COLUMN = 3;
constexpr int REMARK_COLUMN = 4;
constexpr int COLUMNS = 8;
constexpr int ROW_HEIGHT = 68;
constexpr int SPACING = 18;
constexpr int EDGE = 10;

QLabel* account_label(const QString& text, const QString& style, int width, const QString& tip, int whole_up_to = 0) {
    auto* label = new ElidedLabel(text, width, whole_up_to);
    label->setObjectName(style);
    label->setToolTip(plain_tool_tip(tip));
    return label;
}

// The cells of an account's row after its tick, one to a column.
QList<QWidget*> account_labels(const Account& account) {
    QLabel* avatar = make_label(first_chars(account.name, 1), "taskAccountAvatar");
    avatar->setFixedSize(38, 38);
    avatar->setAlignment(Qt::AlignCenter);
    const QString groups = account.group_display();
    const QString remark = first_non_empty({trim(account.remark), "未填写"});
    QLabel* status = account_label(account.status, "taskAccountStatus", 110,
                                   first_non_empty({account.status_detail, account.status}), 160);
    status->setProperty("loggedIn", account.status == ACCOUNT_STATUS_LOGGED_IN);
    // In a narrow window the name and the status stay whole, and the groups and the note give way.
    return {avatar,
            account_label(account.name, "taskAccountName", 180, account.name, 360),
            account_label("分组：" + groups, "taskAccountGroup", 100, groups),
            account_label("备注：" + remark, "taskAccountRemark", 100, remark),
            status,
            make_label("无窗口", "muted")};
}

// The list asks for the width that shows every row whole, also while the groups are held narrower for the notes.
class AccountList : public QWidget {
public:
    explicit AccountList(std::function<int()> held_back) : held_back_(std::move(held_back)) {}
    QSize sizeHint() const override { return QWidget::sizeHint() + QSize(held_back_(), 0); }

private:
    std::function<int()> held_back_;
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
    // is room, the notes take what is left over, and short of room the groups and the notes give way alike.
    auto* list = new AccountList([this] { return groups_cut_by_cap(); });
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
    const QList<QWidget*> cells = QList<QWidget*>{inset({tick}, {EDGE, 0, 0, 0})} + account_labels(account) +
                                  QList<QWidget*>{inset(moves, {0, 0, EDGE, 0})};
    // The card first, so that the cells lie above it.
    card->setParent(cards_->parentWidget());
    for (QWidget* cell : cells) cell->setParent(cards_->parentWidget());
    rows_.push_back({account, card, tick, cells});
}

// The shown rows one under the other, from the top, in the task's order; the hidden ones hold no grid row.
void AccountsStep::lay_out_rows() {
    while (QLayoutItem* item = cards_->takeAt(0)) delete item;
    const bool all = group_filter_->currentIndex() <= 0;
    int shown = 0;
    for (const Row& row : rows_) {
        const bool visible = all || row.account.belongs_to_group(group_filter_->currentText());
        row.card->setVisible(visible);
        for (QWidget* cell : row.cells) cell->setVisible(visible);
        if (!visible) continue;
        cards_->addWidget(row.card, shown, 0, 1, COLUMNS);
        int column = 0;
        for (QWidget* cell : row.cells) cards_->addWidget(cell, shown, column++, Qt::AlignVCenter);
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

// Short of room, the grid would take as many pixels from the groups as from the notes, so that the notes, the shorter,
// fell to a character while the groups kept most of theirs. Instead each keeps a share of the room that the two have,
// as large as its share of their whole widths.
void AccountsStep::share_groups_and_notes() {
    const int groups = widest_shown(GROUP_COLUMN);
    const int notes = widest_shown(REMARK_COLUMN);
    const QRect group_cell = cards_->cellRect(0, GROUP_COLUMN);
    const QRect note_cell = cards_->cellRect(0, REMARK_COLUMN);
    if (!group_cell.isValid() || !note_cell.isValid() || groups + notes == 0) return;
    const int room = group_cell.width() + note_cell.width();
    int cap = QWIDGETSIZE_MAX;
    if (room < groups + notes) {
        const int least = rows_.front().cells[GROUP_COLUMN]->minimumSizeHint().width();
        cap = std::max(least, int(qint64(room) * groups / (groups + notes)));
    }
    if (cap == groups_cap_) return;
    groups_cap_ = cap;
    for (const Row& row : rows_) row.cells[GROUP_COLUMN]->setMaximumWidth(cap);
}

int AccountsStep::widest_shown(int column) const {
    int widest = 0;
    for (const Row& row : rows_) {
        if (!row.card->isHidden()) widest = std::max(widest, row.cells[column]->sizeHint().width());
    }
    return widest;
}

int AccountsStep::groups_cut_by_cap() const {
    return groups_cap_ == QWIDGETSIZE_MAX ? 0 : std::max(0, widest_shown(GROUP_COLUMN) - groups_cap_);
}

bool AccountsStep::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &AccountsStep::share_groups_and_notes, Qt::QueuedConnection);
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
