#include "pages/accounts/ui/accounts_page.h"

#include <QDir>
#include <QResizeEvent>
#include <QTextDocument>
#include <cmath>

#include "base/text.h"
#include "pages/accounts/ui/account_widgets.h"
#include "pages/accounts/ui/add_account_dialog.h"
#include "pages/accounts/ui/group_choice_dialogs.h"
#include "pages/accounts/ui/group_management_dialog.h"
#include "pages/accounts/ui/proxy_manager_dialog.h"
#include "platform/files.h"
#include "store/data_root.h"

namespace vantelo::pages {
namespace {

using shell::make_button;

constexpr const char* REREAD_CAPTION = "重新读取账号信息";

QPushButton* with_tip(const QString& tool_tip, QPushButton* button) {
    button->setToolTip(shell::plain_tool_tip(tool_tip));
    return button;
}

// The folder and the note on it, each a plain label that the operator can select with the mouse and see selected:
// side by side where the line holds both, the note under the folder where it does not. A single label would break the
// note inside a word, as "不占" over "用C盘".
class FolderLine : public QWidget {
public:
    FolderLine(QLabel* folder, QLabel* note) : folder_(folder), note_(note) {
        folder_->setParent(this);
        note_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        const int width = one_line(*folder_) + one_line(*note_);
        return {width, heightForWidth(width)};
    }
    // As a wrapped label's: as narrow as its widest word, and as low as its line.
    QSize minimumSizeHint() const override {
        return {std::max(folder_->minimumSizeHint().width(), note_->minimumSizeHint().width()), sizeHint().height()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (const int first = one_line(*folder_); beside(width))
            return std::max(folder_->heightForWidth(first), note_->heightForWidth(width - first));
        return folder_->heightForWidth(width) + note_->heightForWidth(width);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int width = event->size().width();
        const int height = event->size().height();
        if (beside(width)) {
            const int first = one_line(*folder_);
            folder_->setGeometry(0, 0, first, height);
            note_->setGeometry(first, 0, width - first, height);
        } else {
            const int upper = folder_->heightForWidth(width);
            const int lower = note_->heightForWidth(width);
            const int top = std::max(0, (height - upper - lower) / 2);
            folder_->setGeometry(0, top, width, upper);
            note_->setGeometry(0, top + upper, width, lower);
        }
        // The other arrangement is of another height.
        if (std::exchange(was_beside_, beside(width)) != beside(width)) updateGeometry();
    }

private:
    // The width at which the label shows its text on one line: a selectable label lays it out inside its document's
    // margins.
    static int one_line(const QLabel& label) {
        const auto* document = label.findChild<QTextDocument*>();
        const int margins = label.contentsMargins().left() + label.contentsMargins().right() + 2 * label.margin() +
                            int(std::ceil(2 * (document ? document->documentMargin() : 0)));
        return label.fontMetrics().horizontalAdvance(label.text()) + margins + 1;
    }
    bool beside(int width) const { return one_line(*folder_) + one_line(*note_) <= width; }

    QLabel* folder_;
    QLabel* note_;
    bool was_beside_ = true;
};

}  // namespace

AccountsPage::AccountsPage(AccountTools tools, const QString& user_data_root, QWidget* parent)
    : QWidget(parent),
      tools_(tools),
      actions_(tools),
      account_group_(new QComboBox),
      account_table_(new AccountTable(tools.store, selection_)),
      account_pagination_(new shell::PaginationBar(15, {15, 30, 50, 100, 0})) {
    QVBoxLayout* layout = shell::page_container(this);
    layout->addWidget(build_toolbar());
    layout->addLayout(build_folder_row(user_data_root));
    layout->addWidget(account_table_, 1);
    layout->addWidget(account_pagination_);
    connect_parts();
}

QWidget* AccountsPage::build_toolbar() {
    auto* bar = new QWidget;
    bar->setStyleSheet("QPushButton { padding: 0 9px; }");
    // Its one-row width must not keep the window from shrinking.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    toolbar_ = new QHBoxLayout(bar);
    toolbar_->setContentsMargins({});
    toolbar_->addLayout(build_list_tools());
    toolbar_->addLayout(build_account_tools(), 1);
    return bar;
}

QLayout* AccountsPage::build_list_tools() {
    account_group_->setAccessibleName("账号分组");
    account_group_->setFixedWidth(135);
    auto* row = new QHBoxLayout;
    row->addWidget(shell::make_label("账号分组"));
    row->addWidget(account_group_);
    row->addWidget(make_button("分组管理", {}, this, &AccountsPage::open_group_manager));
    row->addWidget(with_tip("第一次点击全选当前页，第二次点击取消当前页",
                            make_button("全选 / 取消", {}, this, &AccountsPage::toggle_all_account_checks)));
    row->addWidget(with_tip("先勾选账号，再选择一个或多个显示分组",
                            make_button("批量修改分组", {}, this, &AccountsPage::batch_set_account_group)));
    row->addWidget(with_tip("将勾选账号在账号中心和新建任务选择页中向上移动",
                            make_button("上移", {}, this, [this] { move_selected_accounts(-1); })));
    row->addWidget(with_tip("将勾选账号在账号中心和新建任务选择页中向下移动",
                            make_button("下移", {}, this, [this] { move_selected_accounts(1); })));
    return row;
}

QLayout* AccountsPage::build_account_tools() {
    QPushButton* reread = make_button(REREAD_CAPTION, {}, this, &AccountsPage::reread_selected_account);
    connect(&actions_, &AccountActions::reading_changed, reread, [reread](bool reading) {
        reread->setEnabled(!reading);
        reread->setText(reading ? "正在读取…" : REREAD_CAPTION);
    });
    QHBoxLayout* row = right_aligned(
        {make_button("＋ 添加账号", "primary", this, &AccountsPage::add_account),
         with_tip("支持导入 V2.1.4 和其他 V3 版本，将账号、完整Profile、代理、任务和记录复制到当前软件目录",
                  make_button("导入旧版账号", {}, this, &AccountsPage::import_requested)),
         reread});
    row->insertWidget(0, make_button("代理IP管理", {}, this, &AccountsPage::open_proxy_manager));
    return row;
}

QLayout* AccountsPage::build_folder_row(const QString& user_data_root) {
    const QString profiles = data_profiles_dir(user_data_root);
    const auto selectable = [](const QString& text) {
        QLabel* label = wrapped(shell::make_label(text, "muted"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    auto* line = new FolderLine(selectable(fmt("账号Profile目录：{}", QDir::toNativeSeparators(profiles))),
                                selectable("（保存在当前软件目录，不占用C盘固定目录）"));

    auto* row = new QHBoxLayout;
    row->addWidget(line, 1);
    row->addWidget(make_folder_button("打开账号数据目录", profiles));
    const QString former_root = previous_fixed_user_data_root();
    if (QFileInfo(former_root).isDir() && platform::path_key(former_root) != platform::path_key(user_data_root))
        row->addWidget(with_tip(former_root, make_folder_button("打开原C盘旧账号目录", former_root)));
    return row;
}

QPushButton* AccountsPage::make_folder_button(const QString& caption, const QString& folder) {
    return make_button(caption, {}, this,
                       [this, folder] { tools_.attempt("打开失败", [&] { tools_.prompts.open_with_shell(folder); }); });
}

void AccountsPage::connect_parts() {
    connect(account_group_, &QComboBox::currentTextChanged, this, [this] {
        account_pagination_->reset();
        refresh_account_table();
    });
    connect(account_pagination_, &shell::PaginationBar::changed, this, &AccountsPage::refresh_account_table);
    connect(&actions_, &AccountActions::accounts_changed, this, &AccountsPage::refresh_accounts);
    connect(account_table_, &AccountTable::open_requested, &actions_, &AccountActions::open_account_by_profile);
    connect(account_table_, &AccountTable::delete_requested, &actions_, &AccountActions::delete_account_by_profile);
    connect(account_table_, &AccountTable::remark_edited, this, [this](const QString& profile, const QString& remark) {
        tools_.attempt("备注保存失败", [&] { tools_.store.set_account_remark(profile, remark); });
    });
}

void AccountsPage::apply_layout(bool, int content_width) {
    constexpr int PAGE_MARGINS = 50;
    const int one_row = toolbar_->itemAt(0)->sizeHint().width() + toolbar_->itemAt(1)->sizeHint().width();
    toolbar_->setDirection(one_row + PAGE_MARGINS <= content_width ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void AccountsPage::refresh_accounts() {
    const QStringList groups = tools_.store.groups();
    const int kept = groups.indexOf(filtered_group());
    {
        const QSignalBlocker quiet(account_group_);
        account_group_->clear();
        account_group_->addItem("全部账号");
        account_group_->addItems(groups);
        account_group_->setCurrentIndex(kept + 1);
    }
    refresh_account_table();
    emit refreshed();
}

void AccountsPage::refresh_account_table() {
    account_table_->finish_editing();
    std::vector<Account> accounts = tools_.store.accounts();
    selection_.follow(accounts);
    if (const QString group = filtered_group(); !group.isEmpty())
        std::erase_if(accounts, [&](const Account& account) { return !account.belongs_to_group(group); });
    account_table_->show_accounts(account_pagination_->page_slice(accounts));
}

QString AccountsPage::filtered_group() const {
    return account_group_->currentIndex() > 0 ? account_group_->currentText() : QString();
}

QStringList AccountsPage::with_filtered_group_first(QStringList groups) const {
    if (const QString group = filtered_group(); !group.isEmpty()) {
        groups.removeAll(group);
        groups.prepend(group);
    }
    return groups;
}

void AccountsPage::toggle_all_account_checks() {
    selection_.toggle_all(account_table_->shown_profiles());
    refresh_account_table();
}

void AccountsPage::move_selected_accounts(int direction) {
    const QStringList profiles = selection_.selected_account_profiles();
    if (profiles.isEmpty()) return tools_.prompts.information("未选择账号", "请先勾选需要调整顺序的账号。");
    tools_.store.move_accounts(profiles, direction);
    refresh_account_table();
}

void AccountsPage::batch_set_account_group() {
    const QStringList profiles = selection_.selected_account_profiles();
    if (profiles.isEmpty()) return tools_.prompts.information("未选择账号", "请先勾选需要重新设置分组的账号。");

    const QStringList names = tools_.store.groups();
    // A refusal leaves the dialog open with the operator's choice, to be mended there.
    const BatchGroupDialog::Checks checks{
        .network = [this](const QString& group) { return tools_.store.group_network_signature(group); },
        .save =
            [&](const QStringList& groups) {
                return tools_.attempt("设置失败", [&] { tools_.store.set_accounts_groups(profiles, groups); });
            },
    };
    BatchGroupDialog dialog(names, profiles.size(),
                            with_filtered_group_first(shared_groups(selected_accounts(), names)), this, checks);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList groups = dialog.selected_groups();
    refresh_accounts();
    tools_.prompts.information("设置完成", fmt("已将 {} 个账号设置到：{}。", profiles.size(), groups.join("、")));
}

void AccountsPage::open_group_manager() {
    GroupManagementDialog(tools_, this).exec();
    refresh_accounts();
}

void AccountsPage::open_proxy_manager() {
    ProxyManagerDialog(tools_, this).exec();
    refresh_accounts();
}

void AccountsPage::add_account() {
    AddAccountDialog(tools_, with_filtered_group_first(tools_.store.groups()), this).exec();
    refresh_accounts();
}

void AccountsPage::reread_selected_account() {
    const QString profile = account_table_->account_profile_for_row(account_table_->currentRow());
    if (profile.isEmpty()) return tools_.prompts.information("请选择账号", "请先点击选择一个账号。");
    actions_.reread_account(profile);
}

}  // namespace vantelo::pages
