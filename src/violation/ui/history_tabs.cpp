#include "violation/ui/history_tabs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <functional>

#include "base/text.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/split_toolbar.h"
#include "shell/ui/widgets.h"
#include "violation/rules/risk.h"

namespace vantelo::violation {
namespace {

using shell::make_button;
using shell::make_label;
using shell::make_note;

using Kind = shell::ReadingColumns::Kind;
using shell::ReadingColumns;
using shell::widest_in_column;

constexpr int RANKED_ACCOUNTS = 10;
// Between the account and the work in a record's first column.
const QString WORK_SEPARATOR = " · ";

// The account's name on the first line, dropping its middle only where even a line is too short for it, and the
// work's title in the lines under it, broken between its words, with its start and its end where it needs more.
class AccountAndWork : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features.setFlag(QStyleOptionViewItem::WrapText, false);
        option->textElideMode = Qt::ElideNone;
        const QString account = option->text.section(WORK_SEPARATOR, 0, 0);
        const QString work = option->text.section(WORK_SEPARATOR, 1);
        const int lines = shell::cell_lines(*option);
        option->text = (shell::name_lines(*option, account, 1) + shell::name_lines(*option, work, lines - 1, true))
                           .join(QChar::LineSeparator);
    }
};

// The lines of a work's title under its account, where the column is too narrow for it on one.
constexpr int MOST_WORK_LINES = 4;

// The lines of the rows: the account over as many lines as the longest work of the page needs in the column.
int record_lines(const QTableView& table, int column) {
    int lines = 1;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QStyleOptionViewItem option = shell::cell_option(table, table.model()->index(row, column));
        lines = std::max(
            lines,
            int(shell::name_lines(option, option.text.section(WORK_SEPARATOR, 1), MOST_WORK_LINES, true).size()));
    }
    return 1 + lines;
}

// Never cut.
void read_short(const QTableView& table, ReadingColumns& columns, std::initializer_list<int> shorts) {
    for (const int column : shorts) {
        const int whole = widest_in_column(table, column);
        columns.set_text_widths(column, whole, whole);
    }
}

// Standing under its date where the room is short.
void read_time(const QTableView& table, ReadingColumns& columns, int column) {
    columns.set_text_widths(column, widest_in_column(table, column), widest_in_column(table, column, " "));
}

// Whole on one line while there is room, and else whole in two.
void read_name(const QTableView& table, ReadingColumns& columns, int column) {
    columns.set_text_widths(column, widest_in_column(table, column), shell::widest_in_lines(table, column, 2));
}

// Gives way first, down to a few characters.
void read_free(const QTableView& table, ReadingColumns& columns, int column) {
    columns.set_text_widths(column, widest_in_column(table, column), table.fontMetrics().horizontalAdvance("国国国国"));
}

// The account's name whole on the first line, the work's title under it: on one line while there is room, else
// whole in two lines broken between its words, and where the room is short even once the reason has given way, in
// the lines that the account's width leaves it, dropping its middle only where even four do not hold it.
void read_account_and_work(const QTableView& table, ReadingColumns& columns, int column) {
    QStringList names;
    QStringList works;
    int works_in_two_lines = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QString text = table.model()->index(row, column).data().toString();
        names << text.section(WORK_SEPARATOR, 0, 0);
        works << text.section(WORK_SEPARATOR, 1);
        works_in_two_lines =
            std::max(works_in_two_lines, shell::width_with_whole_words(table.fontMetrics(), works.back(), 2));
    }
    const int name = shell::widest_text(table.fontMetrics(), names);
    columns.set_text_widths(column, std::max(name, shell::widest_text(table.fontMetrics(), works)),
                            std::max(name, works_in_two_lines), name);
}

QString record_detail(const ViolationRecord& record, const std::vector<ActionAttempt>& attempts) {
    QStringList lines = {fmt("作品：{} · {}", record.account_name, record.work_title),
                         "发布时间：" + first_non_empty({record.publish_time, "未读取到"}),
                         "发现时间：" + record.discovered_at,
                         "风险结果：" + record.risk_type,
                         "审核结果＋违规原因：" + record.reason,
                         "匹配规则：" + record.rule_action,
                         "处理状态：" + record.handling_status,
                         "处理结果：" + first_non_empty({record.action_result, "尚未处置"}),
                         "证据截图：" + first_non_empty({record.evidence_path, "未保存"}),
                         "\n最近失败重删记录："};
    for (const auto& [time, handling] : attempts)
        lines.append(fmt("{}：{}；{}", time, handling.status, handling.result));
    if (attempts.empty()) lines.append("无");
    return lines.join('\n');
}

}  // namespace

HistoryTabs::HistoryTabs(MonitorState& state, ScanController& scans, shell::Prompts& prompts, QObject* parent)
    : QObject(parent), state_(state), scans_(scans), prompts_(prompts) {
    connect(&scans_, &ScanController::records_changed, this, &HistoryTabs::refresh_violation_datasets);
}

void HistoryTabs::build_violation_overview_tab(const Placement& place) {
    overview_ = new DatasetView({"风险类型", "涉及账号", "作品数量", "待复核", "已处理", "最新发现", "数据状态"}, 6,
                                "搜索账号、风险类型或处理状态");
    // The accounts of a risk type stand one after another in the lines of their row, none of them broken.
    shell::break_between(overview_->table(), 2, "、");
    shell::wrap_column(overview_->table(), 6);
    overview_->fit_columns({Kind::Short, Kind::Name, Kind::Short, Kind::Short, Kind::Short, Kind::Short, Kind::Short},
                           [](const QTableWidget& table, ReadingColumns& columns) {
                               read_short(table, columns, {1, 3, 4, 5, 7});
                               columns.set_text_widths(2, widest_in_column(table, 2), widest_in_column(table, 2, "、"));
                               read_time(table, columns, 6);
                           });
    QStringList types = {"全部风险"};
    for (const RiskPattern& risk : RISK_PATTERNS) types.append(risk.risk_type);
    QHBoxLayout* toolbar = overview_->build_search_row(overview_->add_filter(types, 0));
    toolbar->addWidget(make_delete_button(overview_, &ViolationRecordStore::delete_risk_type));
    auto* summary = new QGroupBox("风险数据汇总");
    auto* summary_layout = new QVBoxLayout(summary);
    summary_layout->addLayout(toolbar);
    summary_layout->addWidget(overview_);

    ranking_ = shell::make_table({"账号", "风险分", "风险等级"});
    ranking_->verticalHeader()->hide();
    ranking_->setObjectName("fitted");
    shell::wrap_eliding_middle(*ranking_, 0);
    ranking_columns_ = new ReadingColumns(*ranking_, {Kind::Name, Kind::Short, Kind::Short});
    // The page scrolls, not the tables in it: each is as tall as its rows, up to more than a window holds.
    show_rows_whole(overview_->table(), 1200);
    show_rows_whole(*ranking_, 1200);
    auto* ranking = new QGroupBox("账号风险排序");
    (new QVBoxLayout(ranking))->addWidget(ranking_);

    auto* layout = new QVBoxLayout;
    layout->addLayout(build_metric_cards());
    layout->addWidget(summary);
    layout->addWidget(ranking);
    layout->addWidget(make_note(
        "记录保留规则：巡检数据按日期持续累积，不会自动清空或被后续扫描覆盖；只有用户勾选并二次确认后，才会删除本地监控记录。",
        "blueNote"));
    place_in_scroll_area(layout, place);
}

QLayout* HistoryTabs::build_metric_cards() {
    constexpr const char* CARDS[][3] = {{"涉及账号", "当前历史记录", "#3b82f6"},
                                        {"异常作品", "持续累积保存", "#ef6c63"},
                                        {"高风险作品", "禁止播放或明确违规", "#dc4c45"},
                                        {"待人工复核", "不会自动删除", "#d38b19"}};
    auto* row = new QHBoxLayout;
    for (const auto& [title, subtitle, colour] : CARDS) {
        QLabel* value = metric_labels_.emplace_back(make_label("0"));
        value->setStyleSheet(fmt("color: {}; font-size: 28px; font-weight: 700;", colour));
        QFrame* card = shell::make_card();
        auto* layout = new QVBoxLayout(card);
        for (QLabel* line : {make_label(title), value, make_label(subtitle, "muted")}) layout->addWidget(line);
        row->addWidget(card, 1);
    }
    return row;
}

void HistoryTabs::build_violation_records_tab(const Placement& place) {
    records_ = new DatasetView(
        {"账号与作品名称", "发布时间", "发现时间", "风险结果", "审核结果＋违规原因", "规则动作", "处理状态"}, 8,
        "搜索账号、作品名称、审核结果或违规原因");
    // Which account and which work a row is must be read before anything of it is deleted: the account is never
    // cut, nor are the times, results and states; the reason gives way first.
    QTableWidget& table = records_->table();
    table.setItemDelegateForColumn(1, new AccountAndWork(&table));
    shell::wrap_column(table, 2);
    shell::wrap_column(table, 3);
    // A work that its column no longer holds on one line takes more under its account, and so do the rows.
    const auto fit_rows = [&table, two_lines = table.verticalHeader()->defaultSectionSize()] {
        const int height = two_lines + (record_lines(table, 1) - 2) * table.fontMetrics().lineSpacing();
        QHeaderView& rows = *table.verticalHeader();
        if (rows.defaultSectionSize() == height) return;
        rows.setMinimumSectionSize(height);
        rows.setDefaultSectionSize(height);
    };
    connect(table.horizontalHeader(), &QHeaderView::sectionResized, &table, [=](int column) {
        if (column == 1) fit_rows();
    });
    records_->fit_columns({Kind::Name, Kind::Short, Kind::Short, Kind::Short, Kind::Free, Kind::Short, Kind::Short},
                          [=](const QTableWidget& shown, ReadingColumns& columns) {
                              read_account_and_work(shown, columns, 1);
                              read_time(shown, columns, 2);
                              read_time(shown, columns, 3);
                              read_short(shown, columns, {4, 6, 7});
                              read_free(shown, columns, 5);
                              fit_rows();
                          });
    connect(&table, &QTableWidget::cellDoubleClicked, this, &HistoryTabs::show_violation_record_detail);

    month_filter_ = records_->add_filter({"全部月份"}, 2);
    QComboBox* status_filter = records_->add_filter(
        {"全部状态", status::AWAITING_DELETION, status::AWAITING_REVIEW, status::RECORDED, status::DELETED,
         status::DELETED_STILL_LISTED, status::DELETION_UNCONFIRMED, status::FAILED, status::RETRYING,
         status::RETRY_FAILED, status::NEEDS_OPERATOR, status::OVER_RUN_LIMIT, status::OVER_DAILY_LIMIT},
        6);
    account_filter_ = records_->add_filter({"全部账号"}, 0);
    QPushButton* retry = make_button("失败重删", "primary", this, &HistoryTabs::retry_chosen_records);
    connect(&scans_, &ScanController::activity_changed, retry,
            [=, this] { retry->setDisabled(scans_.activity() == ScanController::Activity::Retry); });

    auto* options = new QHBoxLayout;
    for (const auto& [label, filter] :
         {std::pair{"月份", month_filter_}, {"处置结果", status_filter}, {"监控账号", account_filter_}}) {
        options->addWidget(make_label(label));
        options->addWidget(filter);
    }
    options->addStretch();
    // In a narrow window the buttons go under the filters.
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(make_button("查看记录详情", {}, this, &HistoryTabs::show_violation_record_detail));
    actions->addWidget(retry);
    actions->addWidget(make_delete_button(records_, &ViolationRecordStore::delete_records));

    auto* layout = new QVBoxLayout;
    layout->addLayout(records_->build_search_row());
    layout->addWidget(new shell::SplitToolbar(options, actions));
    layout->addWidget(records_, 1);
    layout->addWidget(make_note(
        "记录默认永久保留并按日期累积。删除所选只表示手动清理本地监控历史，不会删除抖音作品；真实作品是否处置由清理规则单独决定。",
        "muted"));
    place_in_scroll_area(layout, place);
}

void HistoryTabs::build_violation_risk_tab(const Placement& place) {
    risk_ = new DatasetView({"账号", "抖音号", "账号分组", "异常作品", "高风险", "待复核", "风险分", "风险等级"}, 8,
                            "搜索账号、抖音号或分组");
    // An account's name and its Douyin id tell it from its neighbours, whose names may differ only in their end.
    shell::wrap_eliding_middle(risk_->table(), 1);
    shell::wrap_eliding_middle(risk_->table(), 3);
    risk_->fit_columns(
        {Kind::Name, Kind::Short, Kind::Name, Kind::Short, Kind::Short, Kind::Short, Kind::Short, Kind::Short},
        [](const QTableWidget& table, ReadingColumns& columns) {
            read_name(table, columns, 1);
            read_name(table, columns, 3);
            read_short(table, columns, {2, 4, 5, 6, 7, 8});
        });
    QHBoxLayout* toolbar =
        risk_->build_search_row(risk_->add_filter({"全部等级", "高风险", "中风险", "低风险", "正常"}, 7));
    toolbar->addWidget(make_delete_button(risk_, &ViolationRecordStore::delete_accounts));

    auto* layout = new QVBoxLayout;
    layout->addWidget(
        make_note("账号风险按历史异常数量、风险等级和待处理数量汇总；分数只用于排列处理优先级。", "muted"));
    layout->addLayout(toolbar);
    layout->addWidget(risk_, 1);
    place_in_scroll_area(layout, place);
}

QPushButton* HistoryTabs::make_delete_button(DatasetView* view, Deletion deletion) {
    return make_button("删除所选记录", "danger", this, [=, this] { delete_violation_dataset_rows(*view, deletion); });
}

void HistoryTabs::delete_violation_dataset_rows(const DatasetView& view, Deletion deletion) {
    const QStringList ids = view.ticked_ids();
    if (ids.isEmpty()) return prompts_.information("请选择记录", "请先勾选需要删除的记录。");
    const QString question = fmt(
        "确定删除所选 {} 条本地监控记录吗？\n\n记录在用户未手动清理时会一直保留。此操作只清理本地历史数据，不会删除抖音账号或抖音作品。",
        ids.size());
    if (!prompts_.question("删除本地监控记录", question)) return;
    // Through std::invoke: with UBSan, GCC 12 compiles the ".*" call of this line into a read of `this` from the
    // caller's frame.
    emit state_.log(
        fmt("违规监控：用户手动删除了 {} 条本地历史记录", std::invoke(deletion, state_.context.records, ids)));
    refresh_violation_datasets();
}

void HistoryTabs::show_violation_record_detail() {
    const QString id = records_->current_id();
    if (id.isEmpty()) return prompts_.information("请选择记录", "请先选择一条违规记录。");
    const auto record = state_.context.records.get_record(id);
    if (!record) return prompts_.warning("记录不存在", "该记录可能已经被删除，请刷新后重试。");
    prompts_.information("违规记录详情", record_detail(*record, state_.context.records.action_attempts(id, 5)));
}

void HistoryTabs::retry_chosen_records() {
    const QStringList ticked = records_->ticked_ids();
    scans_.execute_violation_record_action(ticked.isEmpty() ? QStringList{records_->current_id()} : ticked);
}

void HistoryTabs::refresh_violation_datasets() {
    stale_ = loading_.running();
    if (stale_) return;
    const auto load = [&records = state_.context.records, accounts = state_.store.accounts()](const BackgroundJob&) {
        return build_datasets(records.all_records(), accounts);
    };
    loading_ = BackgroundJob::start(
        this, load, [this](Datasets datasets) { show(std::move(datasets)); },
        [this](const std::exception& error) {
            emit state_.log("违规监控：读取历史记录失败：" + error_message(error));
        });
}

void HistoryTabs::show(Datasets datasets) {
    for (size_t index = 0; index < metric_labels_.size(); ++index)
        metric_labels_[index]->setNum(datasets.metrics[index]);
    show_ranking(datasets.risk);
    QStringList names;
    for (const DatasetRow& account : datasets.risk) names.append(account.id);
    refill_choices(*account_filter_, names);
    refill_choices(*month_filter_, datasets.months);
    overview_->set_violation_dataset_rows(std::move(datasets.overview));
    records_->set_violation_dataset_rows(std::move(datasets.records));
    risk_->set_violation_dataset_rows(std::move(datasets.risk));
    if (stale_) refresh_violation_datasets();
}

void HistoryTabs::show_ranking(const Dataset& risk) {
    ranking_->setRowCount(std::min(static_cast<int>(risk.size()), RANKED_ACCOUNTS));
    for (int row = 0; row < ranking_->rowCount(); ++row) {
        const QStringList& values = risk[row].values;
        for (int column = 0; const QString& text : {values[0], values[6], QString(values[7]).remove("风险")})
            ranking_->setItem(row, column++, new QTableWidgetItem(text));
    }
    read_name(*ranking_, *ranking_columns_, 0);
    read_short(*ranking_, *ranking_columns_, {1, 2});
}

}  // namespace vantelo::violation
