#include "pages/accounts/ui/account_table.h"

#include <QCheckBox>
#include <QScopedValueRollback>

#include "base/text.h"
#include "pages/accounts/ui/account_widgets.h"
#include "pages/accounts/ui/readable_columns.h"

namespace vantelo::pages {
namespace {

enum Column { Tick, Name, DouyinId, Followers, Groups, LoginStatus, Network, Port, Remark, Actions, ColumnCount };

constexpr int ACTION_SPACING = 7;
constexpr QColor UNDECIDED_AMBER(0xe5, 0x9a, 0x23);
const QStringList UNDECIDED_STATUSES = {"检测未完成", "网络检测超时"};

}  // namespace

AccountTable::AccountTable(const JsonStore& store, AccountSelection& selection)
    : QTableWidget(0, ColumnCount), store_(store), selection_(selection) {
    shell::readable_table(this);
    setHorizontalHeaderLabels(
        {"选择", "抖音昵称", "抖音号", "粉丝", "账号分组", "登录状态", "代理状态", "端口", "备注", "账号操作"});
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // The ids, counts, states and ports are whole whatever the room; the names give way to two lines, and the remark
    // first of all.
    // Ten columns share a laptop's width: the cells and captions keep a little padding only.
    setStyleSheet("QTableView::item { padding: 2px 3px; } QHeaderView::section { padding: 11px 3px; }");
    columns_ = &fit_readable_columns(*this, Remark);
    // A laptop's window keeps the names whole in a denser type.
    columns_->try_denser_types({16, 15});
    for (const int column : {Name, Groups, Network}) show_names(*this, column);
    show_names(*this, LoginStatus);
    show_one_line(*this, Remark);
    connect(this, &QTableWidget::itemChanged, this, [this](const QTableWidgetItem* cell) {
        if (!filling_ && cell->column() == Remark)
            emit remark_edited(account_profile_for_row(cell->row()), cell->text());
    });
}

void AccountTable::show_accounts(const std::vector<Account>& accounts) {
    const QString current = account_profile_for_row(currentRow());
    const QScopedValueRollback filling(filling_, true);
    setRowCount(static_cast<int>(accounts.size()));
    for (int row = 0; row < rowCount(); ++row) fill_row(row, accounts[row]);
    fit_columns(accounts);
    if (account_profile_for_row(currentRow()) != current) setCurrentCell(shown_profiles().indexOf(current), Name);
}

void AccountTable::fit_columns(const std::vector<Account>& accounts) {
    ensurePolished();
    columns_->hold();
    for (const int type : columns_->types()) fit_columns_in(accounts, type);
    columns_->apply();
}

void AccountTable::fit_columns_in(const std::vector<Account>& accounts, int type) {
    const QFontMetrics metrics(columns_->font_of(type));
    const int margins = cell_margins(*this);
    std::array<int, ColumnCount> widest{};
    std::array<int, ColumnCount> least{};
    std::array<int, ColumnCount> hard{};
    const auto width_of = [&](const QString& text) { return metrics.horizontalAdvance(text) + margins; };
    const auto measure = [&](int column, const QString& text) {
        widest[column] = std::max(widest[column], width_of(text));
        least[column] = std::max(least[column], name_width_in_two_lines(metrics, text) + margins);
        hard[column] = std::max(hard[column], name_end_width(metrics, text) + margins);
    };
    for (int row = 0; row < rowCount(); ++row) {
        for (const int column : {Name, DouyinId, Followers, Groups, Network, Port, Remark})
            measure(column, item(row, column)->text());
    }
    // A state is whole; what it says about the state gives way.
    for (const Account& account : accounts) measure(LoginStatus, account.status);
    for (const int column : {Tick, DouyinId, Followers, LoginStatus, Port})
        columns_->set(column, ReadableColumns::Whole, widest[column], 0, 0, type);
    // The network's city and address are short values: they stand whole, in two lines where the room is short.
    hard[Network] = least[Network];
    for (const int column : {Name, Groups, Network}) {
        columns_->set(column, column == Name ? ReadableColumns::KeyName : ReadableColumns::Name, widest[column],
                      least[column], hard[column], type);
    }
    columns_->set(Remark, ReadableColumns::Free, widest[Remark], 0, 0, type);
    // The buttons stand one above the other before the names give way to their ends. The cell holds them inside
    // its padding.
    if (rowCount() > 0) {
        const auto& buttons = *static_cast<const ButtonCell*>(cellWidget(0, Actions));
        const QFont font = columns_->font_of(type);
        columns_->set(Actions, ReadableColumns::Buttons, buttons.row_width(font) + margins,
                      buttons.stack_width(font) + margins, 0, type);
    }
}

void AccountTable::finish_editing() {
    if (state() == EditingState) setCurrentCell(currentRow(), Name);
}

QString AccountTable::account_profile_for_row(int row) const {
    const QTableWidgetItem* cell = item(row, Name);
    return cell ? cell->data(Qt::UserRole).toString() : QString();
}

QStringList AccountTable::shown_profiles() const {
    QStringList profiles;
    for (int row = 0; row < rowCount(); ++row) profiles << account_profile_for_row(row);
    return profiles;
}

void AccountTable::fill_row(int row, const Account& account) {
    put_tick(row, account.profile_dir);
    put_cells(*this, row, Name, {account.name, account.douyin_id, account.followers, account.group_display()});
    item(row, Name)->setData(Qt::UserRole, account.profile_dir);
    put_login_status(row, account);
    put_network(row, account);
    put_cell(*this, row, Port, QString::number(account.port), QString::number(account.port));
    const QString hint = "双击后可手动填写账号备注";
    QTableWidgetItem* remark =
        put_cell(*this, row, Remark, account.remark, account.remark.isEmpty() ? hint : account.remark + "\n" + hint);
    remark->setFlags(remark->flags() | Qt::ItemIsEditable);
    put_actions(row, account.profile_dir);
}

void AccountTable::put_tick(int row, const QString& profile_dir) {
    auto* box = new QCheckBox;
    box->setChecked(selection_.is_ticked(profile_dir));
    connect(box, &QCheckBox::toggled, this,
            [this, profile_dir](bool ticked) { selection_.set_ticked(profile_dir, ticked); });
    setCellWidget(row, Tick, box);
}

void AccountTable::put_login_status(int row, const Account& account) {
    const bool logged_in = account.status == ACCOUNT_STATUS_LOGGED_IN;
    const QString text =
        logged_in || account.status_detail.isEmpty() ? account.status : account.status + "：" + account.status_detail;
    const QString detail =
        first_non_empty({account.status_detail, logged_in ? "创作者中心发布页可访问" : account.status});
    QTableWidgetItem* cell =
        put_cell(*this, row, LoginStatus, text, fmt("{}\n账号Profile目录：{}", detail, account.profile_dir));
    if (!logged_in) cell->setForeground(UNDECIDED_STATUSES.contains(account.status) ? UNDECIDED_AMBER : FAILURE_RED);
}

void AccountTable::put_network(int row, const Account& account) {
    const QString proxy_id = store_.effective_proxy_id(account);
    if (proxy_id.isEmpty()) {
        put_cell(*this, row, Network, "本机直连", "当前账号分组使用本机直连");
    } else if (const auto proxy = store_.proxy_by_id(proxy_id)) {
        const QString text = fmt("{} · {}", first_non_empty({trim(proxy->region), "未识别地区"}),
                                 or_dash(first_non_empty({trim(proxy->last_ip), trim(proxy->host)})));
        QTableWidgetItem* cell = put_cell(*this, row, Network, text, proxy->status_detail);
        if (proxy->status == PROXY_STATUS_FAILED) cell->setForeground(FAILURE_RED);
    } else {
        put_cell(*this, row, Network, "代理已删除", "分组原代理记录已不存在")->setForeground(FAILURE_RED);
    }
}

void AccountTable::put_actions(int row, const QString& profile_dir) {
    const auto open = [this, profile_dir] { emit open_requested(profile_dir); };
    const auto remove = [this, profile_dir] { emit delete_requested(profile_dir); };
    setCellWidget(row, Actions,
                  new ButtonCell({shell::make_button("进入创作者中心", {}, this, open),
                                  at_least(74, shell::make_button("删除", "danger", this, remove))},
                                 ACTION_SPACING));
}

}  // namespace vantelo::pages
