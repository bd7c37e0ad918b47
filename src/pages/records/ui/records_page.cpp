#include "pages/records/ui/records_page.h"

#include <QFileInfo>

#include "base/text.h"
#include "shell/ui/split_toolbar.h"
#include "shell/ui/widgets.h"

namespace vantelo::pages {

using namespace shell;

PublishRecordsPage::PublishRecordsPage(PublishRecordStore& records, FailureRetry failure_retry, Prompts& prompts,
                                       QString run_log_file, QWidget* parent)
    : QWidget(parent),
      records_(records),
      retry_(std::move(failure_retry)),
      prompts_(prompts),
      run_log_file_(std::move(run_log_file)),
      publish_record_table_(new PublishRecordTable) {
    QFrame* panel = make_card();
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->addWidget(build_toolbar());
    panel_layout->addWidget(publish_record_table_, 1);

    QVBoxLayout* layout = page_container(this);
    layout->addWidget(build_banner());
    layout->addWidget(panel, 1);
    connect(publish_record_table_, &PublishRecordTable::retry_requested, this, [this](qint64 id) { retry({id}); });
    refresh_publish_records();
}

QWidget* PublishRecordsPage::build_banner() {
    QFrame* banner = make_card();
    auto* row = new QHBoxLayout(banner);
    row->addWidget(
        make_heading("发布记录", "逐条保留账号、视频、成功或失败状态及失败原因；失败项可按原任务设置重新发布。"), 1);
    row->addWidget(make_button("打开运行日志", {}, this, &PublishRecordsPage::open_run_log));
    return banner;
}

QWidget* PublishRecordsPage::build_toolbar() {
    const auto refresh = &PublishRecordsPage::refresh_publish_records;
    publish_record_search_ = new QLineEdit;
    publish_record_search_->setAccessibleName("搜索记录");
    publish_record_search_->setPlaceholderText("搜索账号、任务名称、视频路径或失败原因");
    // Room for the whole placeholder: the buttons go below the field where the row cannot hold both.
    publish_record_search_->setMinimumWidth(placeholder_width(*publish_record_search_));
    connect(publish_record_search_, &QLineEdit::returnPressed, this, refresh);
    publish_record_status_ = new QComboBox;
    publish_record_status_->setAccessibleName("发布状态");
    publish_record_status_->addItems(
        {RECORD_STATUS_ANY, RECORD_STATUS_SUCCESS, RECORD_STATUS_FAILED, RECORD_STATUS_UNCONFIRMED});
    connect(publish_record_status_, &QComboBox::currentTextChanged, this, refresh);

    auto* search = new QHBoxLayout;
    search->addWidget(publish_record_search_, 1);
    search->addWidget(publish_record_status_);
    search->addWidget(make_button("查询", {}, this, refresh));
    auto* actions = new QHBoxLayout;
    actions->addWidget(make_button("一键重发失败", "primary", this,
                                   [this] { retry(publish_record_table_->selected_publish_record_ids()); }));
    actions->addWidget(
        make_button("删除所选记录", "danger", this, &PublishRecordsPage::delete_selected_publish_records));
    actions->addWidget(make_button("清空记录", "danger", this, &PublishRecordsPage::clear_publish_records));
    return new SplitToolbar(search, actions);
}

void PublishRecordsPage::refresh_publish_records() {
    std::vector<PublishRecord> listed = records_.list_records(
        {.keyword = publish_record_search_->text(), .status = publish_record_status_->currentText()});

    std::vector<qint64> failed_ids;
    for (const PublishRecord& record : listed) {
        if (record.status == RECORD_STATUS_FAILED) failed_ids.push_back(record.id);
    }
    std::set<qint64> retryable_ids;
    if (!failed_ids.empty()) {
        for (const PublishRecord& failure : records_.retryable_failures(failed_ids)) retryable_ids.insert(failure.id);
    }
    publish_record_table_->show_records(std::move(listed), std::move(retryable_ids));
}

void PublishRecordsPage::retry(const std::vector<qint64>& record_ids) {
    if (retry_.retry_failed_publish_records(record_ids)) emit retry_queued();
}

void PublishRecordsPage::delete_selected_publish_records() {
    const std::vector<qint64> ids = publish_record_table_->selected_publish_record_ids();
    if (ids.empty()) return prompts_.information("未选择记录", "请先勾选需要删除的记录。");
    const QString question = fmt("确定删除所选 {} 条发布记录吗？\n不会删除任务表格、账号或素材文件。", ids.size());
    if (!prompts_.question("删除发布记录", question)) return;
    records_.delete_records(ids);
    refresh_publish_records();
}

void PublishRecordsPage::clear_publish_records() {
    if (!prompts_.question("清空发布记录", "确定清空全部发布历史吗？此操作不会删除任务表格或素材。")) return;
    records_.clear();
    refresh_publish_records();
}

void PublishRecordsPage::open_run_log() {
    try {
        if (QFileInfo::exists(run_log_file_)) prompts_.open_with_shell(run_log_file_);
    } catch (const IoError& error) {
        prompts_.warning("打开运行日志", error.message());
    }
}

}  // namespace vantelo::pages
