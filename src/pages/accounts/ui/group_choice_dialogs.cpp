#include "pages/accounts/ui/group_choice_dialogs.h"

#include "base/text.h"
#include "pages/accounts/ui/account_widgets.h"
#include "store/account.h"

namespace vantelo::pages {

using shell::make_button;
using shell::make_label;

BatchGroupDialog::BatchGroupDialog(const QStringList& group_names, int account_count, const QStringList& proposed,
                                   QWidget* parent)
    : QDialog(parent),
      group_names_(group_names.isEmpty() ? QStringList{DEFAULT_GROUP} : group_names),
      primary_(new QComboBox) {
    QVBoxLayout* column = dialog_column(*this, "批量设置账号分组", {28, 24, 28, 24}, 16);
    column->addWidget(make_label(windowTitle(), "title"));
    column->addWidget(wrapped(make_label(
        fmt("已选择 {} 个账号。一个账号可以同时显示在多个分组；但这些分组必须使用同一个代理IP，或者全部都是未设置代理的本机直连。",
            account_count),
        "muted")));
    column->addWidget(build_card(proposed));
    column->addLayout(right_aligned({at_least(100, make_button("取消", {}, this, &QDialog::reject)),
                                     make_button("确认设置分组", "primary", this, &QDialog::accept)}));

    primary_->addItems(group_names_);
    primary_->setCurrentIndex(std::max(0, group_names_.indexOf(proposed.value(0))));
    connect(primary_, &QComboBox::currentTextChanged, this, &BatchGroupDialog::ensure_primary_checked);
    ensure_primary_checked();

    // Left to itself Qt stops at two thirds of the screen's height and squeezes the boxes.
    constexpr int WIDTH = 620;
    ensurePolished();
    resize(WIDTH, column->totalHeightForWidth(WIDTH));
}

QWidget* BatchGroupDialog::build_card(const QStringList& proposed) {
    constexpr int PER_ROW = 3;
    auto* grid = new QGridLayout;
    for (const QString& group : group_names_) {
        auto* box = new QCheckBox(QString(group).replace("&", "&&"));
        box->setChecked(proposed.contains(group));
        grid->addWidget(box, boxes_.size() / PER_ROW, boxes_.size() % PER_ROW);
        boxes_ << box;
    }

    QFrame* card = shell::make_card();
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    column->addWidget(shell::make_bold_label("主要分组"));
    column->addWidget(primary_);
    column->addWidget(shell::make_bold_label("同时显示在以下分组（仅可多选相同网络的分组）"));
    column->addLayout(grid);
    return card;
}

void BatchGroupDialog::ensure_primary_checked() {
    boxes_[primary_->currentIndex()]->setChecked(true);
}

QStringList BatchGroupDialog::selected_groups() const {
    QStringList ticked;
    for (int index = 0; index < boxes_.size(); ++index) {
        if (boxes_[index]->isChecked()) ticked << group_names_[index];
    }
    return Account::memberships(primary_->currentText(), ticked);
}

GroupProxySelectionDialog::GroupProxySelectionDialog(const QString& group, const std::vector<ProxyEndpoint>& proxies,
                                                     const QString& current_proxy_id, QWidget* parent)
    : QDialog(parent), choice_(new QComboBox) {
    choice_->addItem("本机直连（不使用代理）", QString());
    for (const ProxyEndpoint& proxy : proxies) {
        const QString region = first_non_empty({proxy.region, "尚未识别地区"});
        choice_->addItem(fmt("{} · {} · {}", proxy.name, region, proxy.display()), proxy.proxy_id);
    }
    choice_->setCurrentIndex(std::max(0, choice_->findData(current_proxy_id)));

    setMinimumWidth(560);
    QVBoxLayout* column = dialog_column(*this, fmt("设置“{}”分组代理", group), {22, 20, 22, 18}, 14);
    column->addWidget(make_label("选择代理IP"));
    column->addWidget(choice_);
    column->addLayout(right_aligned({at_least(100, make_button("确认", "primary", this, &QDialog::accept)),
                                     at_least(100, make_button("取消", {}, this, &QDialog::reject))}));
}

}  // namespace vantelo::pages
