#include "pages/accounts/ui/proxy_manager_dialog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "base/background_job.h"
#include "base/text.h"
#include "pages/accounts/proxy_draft.h"
#include "pages/accounts/ui/account_widgets.h"
#include "pages/accounts/ui/proxy_editor_dialog.h"
#include "pages/accounts/ui/readable_columns.h"
#include "shell/ui/natural_label.h"

namespace vantelo::pages {
namespace {

enum Column { Name, Address, Protocol, ExitIp, Region, TestTime, Expiry, Status, Groups, Actions };

QString bound_groups_text(const QStringList& groups) {
    constexpr int NAMED = 2;
    const QString count = fmt("{} 个", groups.size());
    if (groups.isEmpty()) return count;
    return fmt("{}（{}{}）", count, groups.mid(0, NAMED).join("、"), groups.size() > NAMED ? "…" : "");
}

}  // namespace

ProxyManagerDialog::ProxyManagerDialog(AccountTools tools, QWidget* parent)
    : QDialog(parent),
      tools_(tools),
      table_(shell::make_table({"备注名称", "代理地址", "协议", "实际出口IP", "城市/地区", "检测时间", "有效期",
                                "检测状态", "绑定分组", "操作"})) {
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    setMinimumSize(QSize(1180, 680).boundedTo(screen));
    resize(QSize(1580, 780).boundedTo(screen));
    // The addresses, protocols, exit addresses and states are whole whatever the room; names and times give way to
    // two lines, broken between their words.
    table_->setStyleSheet("QTableView::item { padding: 2px 2px; } QHeaderView::section { padding: 11px 2px; }");
    columns_ = &fit_readable_columns(*table_, Groups);
    for (const int column : {Name, Region, TestTime, Expiry, Status, Groups}) show_names(*table_, column);

    // Its lines break between words, never inside "本机直连".
    auto* tip = new shell::NaturalLabel({}, {});
    tip->setStyleSheet("background: #eefaf4; color: #207854; padding: 12px; border-radius: 8px;");
    tip->set_pieces({"新增时", "只需粘贴", "供应商复制的", "整条代理地址。", "软件", "自动解析", "并检测", "出口IP；",
                     "同一代理", "可绑定", "多个账号分组，", "检测失败时", "不会", "自动改用", "本机直连。"});
    QVBoxLayout* column = dialog_column(*this, "代理IP管理", {26, 22, 26, 22}, 10);
    column->addLayout(build_header());
    column->addWidget(tip);
    column->addWidget(table_, 1);
    column->addLayout(right_aligned({shell::make_button("完成", {}, this, &QDialog::accept)}));
    refresh();
}

QLayout* ProxyManagerDialog::build_header() {
    auto* row = new QHBoxLayout;
    row->addWidget(shell::make_heading(windowTitle(), "统一维护静态代理，再到“分组管理”中绑定账号分组"), 1);
    row->addWidget(shell::make_button("＋ 新增代理IP", "primary", this, [this] { open_editor({}); }));
    return row;
}

void ProxyManagerDialog::refresh() {
    const std::vector<ProxyEndpoint> proxies = tools_.store.proxies();
    table_->setRowCount(static_cast<int>(proxies.size()));
    for (int row = 0; row < table_->rowCount(); ++row) fill_row(row, proxies[row]);
    fit_columns();
}

void ProxyManagerDialog::fit_columns() {
    // In the font that the style sheet gives, also before the dialog is first shown.
    table_->ensurePolished();
    const int margins = cell_margins(*table_);
    // A state keeps the address it names; a date its day and its time.
    const ColumnMeasures measures =
        measure_columns(*table_, {Name, Address, Protocol, ExitIp, Region, TestTime, Expiry, Status, Groups},
                        {TestTime, Expiry, Status});
    for (const int column : {Address, Protocol, ExitIp})
        columns_->set(column, ReadableColumns::Whole, measures[column].widest);
    for (const int column : {Name, Region, TestTime, Expiry, Status, Groups}) {
        const ColumnMeasure& measure = measures[column];
        columns_->set(column, column == Name ? ReadableColumns::KeyName : ReadableColumns::Name, measure.widest,
                      measure.least, measure.hard);
    }
    // The cell holds its buttons inside its padding.
    if (table_->rowCount() > 0) {
        QWidget& buttons = *table_->cellWidget(0, Actions);
        buttons.ensurePolished();
        columns_->set(Actions, ReadableColumns::Whole, buttons.sizeHint().width() + margins);
    }
}

void ProxyManagerDialog::fill_row(int row, const ProxyEndpoint& proxy) {
    put_cells(
        *table_, row, Name,
        {proxy.name, proxy_address(proxy), proxy.protocol.toUpper(), or_dash(proxy.last_ip), or_dash(proxy.region),
         or_dash(local_time_text(proxy.last_checked, "yyyy-MM-dd HH:mm:ss")), or_dash(proxy.expires_at)});
    QTableWidgetItem* status =
        put_cell(*table_, row, Status, proxy.display(), first_non_empty({proxy.status_detail, proxy.display()}));
    if (proxy.status == PROXY_STATUS_FAILED) status->setForeground(FAILURE_RED);
    put_cells(*table_, row, Groups, {bound_groups_text(tools_.store.groups_for_proxy(proxy.proxy_id))});
    put_buttons(*table_, row, Actions,
                {make_row_button("编辑", {}, proxy.proxy_id, &ProxyManagerDialog::edit_proxy),
                 make_row_button("检测", {}, proxy.proxy_id, &ProxyManagerDialog::test_proxy),
                 make_row_button("删除", "danger", proxy.proxy_id, &ProxyManagerDialog::delete_proxy)},
                4);
}

QPushButton* ProxyManagerDialog::make_row_button(const QString& caption, const QString& style, const QString& proxy_id,
                                                 void (ProxyManagerDialog::*action)(const ProxyEndpoint&)) {
    return shell::make_button(caption, style, this, [this, proxy_id, action] {
        if (const auto proxy = tools_.store.proxy_by_id(proxy_id)) (this->*action)(*proxy);
    });
}

void ProxyManagerDialog::open_editor(const std::optional<ProxyEndpoint>& proxy) {
    if (ProxyEditorDialog(tools_, proxy, this).exec() == Accepted) refresh();
}

void ProxyManagerDialog::delete_proxy(const ProxyEndpoint& proxy) {
    QString question = fmt("确定删除“{}”吗？", proxy.name);
    if (const int groups = tools_.store.groups_for_proxy(proxy.proxy_id).size(); groups > 0)
        question += fmt("\n\n该代理当前绑定 {} 个分组，删除后这些分组将恢复为本机直连。", groups);
    if (!tools_.prompts.question("删除代理IP", question)) return;
    tools_.store.delete_proxy(proxy.proxy_id);
    refresh();
}

void ProxyManagerDialog::test_proxy(const ProxyEndpoint& proxy) {
    BackgroundJob::start(
        this,
        [&service = tools_.service, proxy](const BackgroundJob& job) { return service.test_proxy(proxy, job.stop()); },
        [this, id = proxy.proxy_id](const publishing::ProxyTestResult& result) { test_finished(id, result); },
        [this](const std::exception& error) { test_failed(error_message(error)); });
}

void ProxyManagerDialog::test_finished(const QString& proxy_id, const publishing::ProxyTestResult& result) {
    refresh();
    const QString region = tools_.store.proxy_by_id(proxy_id).value_or(ProxyEndpoint{}).region;
    tools_.prompts.information(
        "代理检测通过", fmt("实际出口IP：{}\n识别地区：{}\n连接耗时：{} ms\n抖音创作者中心：可访问", result.exit_ip,
                            first_non_empty({region, "未识别"}), result.latency_ms));
}

void ProxyManagerDialog::test_failed(const QString& reason) {
    refresh();
    tools_.prompts.warning("代理检测失败", reason);
}

}  // namespace vantelo::pages
