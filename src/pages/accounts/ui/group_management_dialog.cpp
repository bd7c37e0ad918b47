#include "pages/accounts/ui/group_management_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QWhatsThis>

#include "base/text.h"
#include "pages/accounts/group_network.h"
#include "pages/accounts/ui/account_widgets.h"
#include "pages/accounts/ui/group_choice_dialogs.h"
#include "pages/accounts/ui/readable_columns.h"

namespace vantelo::pages {
namespace {

using shell::make_button;

constexpr int GROUP_ROW_HEIGHT = 56;
constexpr int GROUP_HEADER_HEIGHT = 48;
enum Column { Name, Members, UsesProxy, City, ExitIp, Tested, GROUP_ACTION_COLUMN };
constexpr int GROUP_ACTION_COLUMN_WIDTH = 420;
constexpr const char* HELP_TEXT =
    "可在这里创建、重命名和删除分组，并批量移动账号、绑定分组代理。\n\n"
    "账号归属调整请返回“账号中心”，勾选一个或多个账号后点击“批量修改分组”。\n\n"
    "分组代理会应用到该分组的全部账号，也会用于今后新建账号的首次扫码上号。"
    "更换分组代理时，正在打开的该分组浏览器会关闭，下次进入及发布均使用新代理。";
constexpr const char* DEFAULT_GROUP_IS_FIXED = "“未分组”是系统默认分组。";

// The city, the exit address, and the test time with the expiry.
QStringList proxy_texts(const std::optional<ProxyEndpoint>& proxy) {
    const QString untested = "尚未检测";
    if (!proxy) return {"—", "—", untested};
    return {first_non_empty({proxy->region, untested}), or_dash(proxy->last_ip),
            fmt("{} / {}", first_non_empty({local_time_text(proxy->last_checked, "yyyy-MM-dd HH:mm"), untested}),
                proxy->expires_at.isEmpty() ? QString("到期时间未知") : "到期 " + proxy->expires_at)};
}

}  // namespace

GroupManagementDialog::GroupManagementDialog(AccountTools tools, QWidget* parent)
    : QDialog(parent),
      tools_(tools),
      name_(new QLineEdit),
      table_(shell::make_table(
          {"账号分组名称", "账号数", "是否启用代理", "代理城市", "实际出口IP", "检测时间/有效期", "操作"})) {
    setObjectName("groupManagementDialog");
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    setMinimumSize(QSize(1240, 820).boundedTo(screen));
    resize(std::min(1480, screen.width() - 80), std::min(900, screen.height() - 120));

    QVBoxLayout* column = dialog_column(*this, "账号分组管理", {28, 24, 28, 24}, 14);
    column->addWidget(shell::make_label(windowTitle(), "title"));
    column->addWidget(build_group_box(), 1);
    column->addLayout(right_aligned({at_least(110, make_button("完成", {}, this, &QDialog::accept))}));
    set_up_table();
    refresh_groups(DEFAULT_GROUP);
}

QWidget* GroupManagementDialog::build_group_box() {
    name_->setPlaceholderText("输入分组名称");
    name_->setAccessibleName("新分组名称");
    auto* creation = new QHBoxLayout;
    creation->addWidget(shell::make_label(name_->accessibleName()));
    creation->addWidget(name_, 1);
    creation->addWidget(make_button("＋ 新建分组", "primary", this, &GroupManagementDialog::create_group));

    auto* box = new QGroupBox("分组列表");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 18);
    column->setSpacing(12);
    column->addLayout(creation);
    column->addWidget(table_, 1);
    return box;
}

void GroupManagementDialog::set_up_table() {
    table_->setStyleSheet("QTableView::item { padding: 3px 6px; }");
    table_->verticalHeader()->setMinimumSectionSize(GROUP_ROW_HEIGHT);
    table_->verticalHeader()->setDefaultSectionSize(GROUP_ROW_HEIGHT);
    // Two lines of captions make it higher where the dialog is narrow.
    table_->horizontalHeader()->setMinimumHeight(GROUP_HEADER_HEIGHT);
    // The counts and exit addresses are whole whatever the room; the names, cities and times give way to two lines,
    // broken between their words, and the buttons keep their width.
    columns_ = &fit_readable_columns(*table_, Tested);
    for (const int column : {Name, City, Tested}) show_names(*table_, column);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row) { group_changed(table_->item(row, 0)->text()); });
}

bool GroupManagementDialog::event(QEvent* event) {
    if (event->type() != QEvent::EnterWhatsThisMode) return QDialog::event(event);
    QWhatsThis::leaveWhatsThisMode();
    tools_.prompts.information("账号分组管理说明", HELP_TEXT);
    return true;
}

void GroupManagementDialog::refresh_groups(const QString& current) {
    const QStringList groups = tools_.store.groups();
    const std::vector<Account> accounts = tools_.store.accounts();
    table_->setRowCount(groups.size());
    for (int row = 0; row < groups.size(); ++row) fill_row(row, groups[row], accounts);
    fit_columns();
    group_changed(groups.contains(current) ? current : DEFAULT_GROUP);
}

void GroupManagementDialog::fit_columns() {
    table_->ensurePolished();
    const int margins = cell_margins(*table_);
    const ColumnMeasures measures = measure_columns(*table_, {Name, Members, UsesProxy, City, ExitIp, Tested});
    for (const int column : {Members, UsesProxy, ExitIp})
        columns_->set(column, ReadableColumns::Whole, measures[column].widest);
    for (const int column : {Name, City, Tested}) {
        const ColumnMeasure& measure = measures[column];
        columns_->set(column, column == Name ? ReadableColumns::KeyName : ReadableColumns::Name, measure.widest,
                      measure.least, measure.hard);
    }
    // The cell holds its buttons inside its padding, and no wider, so that a narrow dialog has room for the names.
    int buttons = GROUP_ACTION_COLUMN_WIDTH;
    if (table_->rowCount() > 0) {
        QWidget& cell = *table_->cellWidget(0, GROUP_ACTION_COLUMN);
        cell.ensurePolished();
        buttons = cell.sizeHint().width() + margins;
    }
    columns_->set(GROUP_ACTION_COLUMN, ReadableColumns::Whole, buttons);
}

void GroupManagementDialog::schedule_group_refresh(const QString& current) {
    QTimer::singleShot(0, this, [this, current] { refresh_groups(current); });
}

void GroupManagementDialog::fill_row(int row, const QString& group, const std::vector<Account>& accounts) {
    const auto members =
        std::ranges::count_if(accounts, [&](const Account& account) { return account.belongs_to_group(group); });
    const std::optional<ProxyEndpoint> proxy = tools_.store.proxy_by_id(tools_.store.group_proxy_id(group));
    const bool uses_proxy = proxy && tools_.store.is_group_proxy_enabled(group);
    put_cells(*table_, row, Name,
              QStringList{group, QString::number(members), uses_proxy ? "是" : "否"} + proxy_texts(proxy));
    put_actions(row, group, uses_proxy);
}

void GroupManagementDialog::put_actions(int row, const QString& group, bool uses_proxy) {
    QPushButton* remove = make_button("删除", "danger", this, [this, group] { delete_group(group); });
    remove->setEnabled(group != DEFAULT_GROUP);
    put_buttons(*table_, row, GROUP_ACTION_COLUMN,
                {at_least(72, make_button("修改", {}, this, [this, group] { rename_group(group); })),
                 at_least(104, make_button("设置代理", {}, this, [this, group] { bind_group_proxy(group); })),
                 at_least(104, make_button(uses_proxy ? "停用代理" : "启用代理", {}, this,
                                           [this, group, uses_proxy] { switch_group_proxy(group, !uses_proxy); })),
                 at_least(72, remove)},
                8);
}

void GroupManagementDialog::group_changed(const QString& group) {
    name_->setText(group == DEFAULT_GROUP ? QString() : group);
}

void GroupManagementDialog::create_group() {
    const QString name = trim(name_->text());
    if (tools_.attempt("无法新建分组", [&] { tools_.store.add_group(name); })) refresh_groups(name);
}

void GroupManagementDialog::rename_group(const QString& group) {
    if (group == DEFAULT_GROUP) return tools_.prompts.information("不能修改", DEFAULT_GROUP_IS_FIXED);
    const std::optional<QString> typed = tools_.prompts.ask_text("修改分组名称", "新的分组名称", group);
    if (!typed) return;
    const QString name = trim(*typed);
    if (tools_.attempt("无法重命名", [&] { tools_.store.rename_group(group, name); })) schedule_group_refresh(name);
}

void GroupManagementDialog::delete_group(const QString& group) {
    if (group == DEFAULT_GROUP) return tools_.prompts.information("不能删除", DEFAULT_GROUP_IS_FIXED);
    if (!tools_.prompts.question("删除分组",
                                 fmt("确定删除“{}”吗？该分组账号会移入“未分组”，账号数据不会删除。", group)))
        return;
    if (tools_.attempt("无法删除", [&] { tools_.store.delete_group(group); })) schedule_group_refresh(DEFAULT_GROUP);
}

void GroupManagementDialog::bind_group_proxy(const QString& group) {
    GroupProxySelectionDialog choice(group, tools_.store.proxies(), tools_.store.group_proxy_id(group), this);
    if (choice.exec() != Accepted) return;
    const QString proxy_id = choice.selected_proxy_id();
    GroupNetwork network(tools_.store, group);
    if (network.binding_needs_consent(proxy_id) && !confirm_linked_change(group, network.linked_groups())) return;

    int accounts = 0;
    if (!tools_.attempt("代理分配失败", [&] { accounts = network.bind(proxy_id); })) return;
    tools_.prompts.information("分组代理已保存",
                               fmt("已同步设置 {} 个关联分组；{} 个现有账号以及今后新增账号都会统一使用该网络设置。",
                                   network.linked_groups().size(), accounts));
    schedule_group_refresh(group);
}

bool GroupManagementDialog::confirm_linked_change(const QString& group, const QStringList& linked) const {
    return tools_.prompts.question("同步关联分组代理",
                                   fmt("“{}”与以下分组存在共用账号：\n{}\n\n"
                                       "为保证同一账号始终使用同一网络身份，必须同步修改这些分组的代理设置。"
                                       "这些分组中的其他账号也会使用新的代理设置。\n\n是否继续？",
                                       group, linked.join("、")));
}

void GroupManagementDialog::switch_group_proxy(const QString& group, bool enabled) {
    if (tools_.attempt("无法启用代理", [&] { GroupNetwork(tools_.store, group).set_proxy_enabled(enabled); }))
        schedule_group_refresh(group);
}

}  // namespace vantelo::pages
