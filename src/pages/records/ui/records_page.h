// The page "发布记录": the result of every publish attempt, to search, delete and retry.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "pages/records/failure_retry.h"
#include "pages/records/ui/record_table.h"

namespace vantelo::pages {

class PublishRecordsPage : public QWidget {
    Q_OBJECT

public:
    PublishRecordsPage(PublishRecordStore& records, FailureRetry retry, shell::Prompts& prompts, QString run_log_file,
                       QWidget* parent = nullptr);

    void refresh_publish_records();

signals:
    void retry_queued();

private:
    QWidget* build_banner();
    QWidget* build_toolbar();

    void retry(const std::vector<qint64>& record_ids);
    void delete_selected_publish_records();
    void clear_publish_records();
    void open_run_log();

    PublishRecordStore& records_;
    FailureRetry retry_;
    shell::Prompts& prompts_;
    QString run_log_file_;

    QLineEdit* publish_record_search_;
    QComboBox* publish_record_status_;
    PublishRecordTable* publish_record_table_;
};

}  // namespace vantelo::pages
