#include "authoring/wizard/ui/accounts_step.h"

#include "authoring/wizard/ui/form_fields.h"
#include "base/text.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

QLabel* account_label(const QString& text, const QString& style, int width, const QString& tip, int whole_up_to = 0) {
    auto* label = new ElidedLabel(text, width, whole_up_to);
    label->setObjectName(style);
    label->setToolTip(plain_tool_tip(tip));
    return label;
}

void add_account_labels(QHBoxLayout* row, const Account& account) {
    QLabel* avatar = make_label(first_chars(account.name, 1), "taskAccountAvatar");
    avatar->setFixedSize(38, 38);
    avatar->setAlignment(Qt::AlignCenter);
    const QString groups = account.group_display();
    const QString remark = first_non_empty({trim(account.remark), "未填写"});
    QLabel* status = account_label(account.status, "taskAccountStatus", 110,
                                   first_non_empty({account.status_detail, account.status}), 160);
    status->setProperty("loggedIn", account.status == ACCOUNT_STATUS_LOGGED_IN);

    row->addWidget(avatar);
    // In a narrow window the name and the status stay whole, and the groups and the note give way.
    row->addWidget(account_label(account.name, "taskAccountName", 180, account.name, 360));
    row->addWidget(account_label("分组：" + groups, "taskAccountGroup", 100, groups));
    row->addWidget(account_label("备注：" + remark, "taskAccountRemark", 100, remark), 1);
    row->addWidget(status);
    row->addWidget(make_label("无窗口", "muted"));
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

    auto* list = new QWidget;
    list->setObjectName("taskAccountList");
    cards_ = new QVBoxLayout(list);
    cards_->setContentsMargins({});
    cards_->setSpacing(8);
    for (const Account& account : accounts) add_card(account);
    cards_->addStretch();
    QScrollArea* area = scrolling(list);
    area->setObjectName("taskAccountScroll");
    layout->addWidget(area, 1);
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
    return row_of({make_label("账号分组"), group_filter_,
                   make_button("全选", {}, this, [this] { set_visible_accounts_checked(true); }),
                   make_button("取消全选", {}, this, [this] { set_visible_accounts_checked(false); }), nullptr,
                   selected_count_});
}

void AccountsStep::add_card(const Account& account) {
    QFrame* card = make_card();
    card->setFixedHeight(68);
    auto* tick = new QCheckBox;
    tick->setAccessibleName(account.name);
    tick->setChecked(draft_.edit ? draft_.edit->batch.accounts.contains(account.name)
                                 : account.status == ACCOUNT_STATUS_LOGGED_IN);
    connect(tick, &QCheckBox::toggled, this, &AccountsStep::update_selected_count);

    QHBoxLayout* row = row_of({tick}, card);
    row->setSpacing(18);
    add_account_labels(row, account);
    for (const int direction : {-1, 1}) {
        QPushButton* move = make_button(direction < 0 ? "↑" : "↓", "taskAccountMove", this,
                                        [this, card, direction] { move_wizard_account(card, direction); });
        move->setToolTip(direction < 0 ? "在本任务中向上移动该账号" : "在本任务中向下移动该账号");
        move->setFixedWidth(42);
        row->addWidget(move);
    }
    cards_->addWidget(card);
    rows_.push_back({account, card, tick});
}

void AccountsStep::move_wizard_account(QWidget* card, int direction) {
    const int position = cards_->indexOf(card);
    const int target = position + direction;
    if (target < 0 || target >= std::ssize(rows_)) return;
    std::swap(rows_[position], rows_[target]);
    cards_->removeWidget(card);
    cards_->insertWidget(target, card);
    update_selected_count();
}

void AccountsStep::filter_wizard_accounts() {
    const bool all = group_filter_->currentIndex() == 0;
    for (const Row& row : rows_)
        row.card->setVisible(all || row.account.belongs_to_group(group_filter_->currentText()));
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
