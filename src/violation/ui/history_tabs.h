// The three tabs over the violation history: by risk type, record by record, and by account.
#pragma once

#include "violation/control/scan_controller.h"
#include "violation/ui/dataset_view.h"

namespace vantelo::violation {

class HistoryTabs : public QObject {
public:
    HistoryTabs(MonitorState& state, ScanController& scans, shell::Prompts& prompts, QObject* parent);
    ~HistoryTabs() override { loading_.wait(FOREVER); }

    // Each once.
    void build_violation_overview_tab(const Placement& place);
    void build_violation_records_tab(const Placement& place);
    void build_violation_risk_tab(const Placement& place);

    // Reads off the interface thread; the tables follow shortly.
    void refresh_violation_datasets();

private:
    using Deletion = int (ViolationRecordStore::*)(const QStringList&);

    QLayout* build_metric_cards();
    QPushButton* make_delete_button(DatasetView* view, Deletion deletion);
    void delete_violation_dataset_rows(const DatasetView& view, Deletion deletion);
    void show_violation_record_detail();
    void retry_chosen_records();
    void show(Datasets datasets);
    void show_ranking(const Dataset& risk);

    MonitorState& state_;
    ScanController& scans_;
    shell::Prompts& prompts_;
    BackgroundJob loading_;
    bool stale_ = false;

    DatasetView* overview_ = nullptr;
    DatasetView* records_ = nullptr;
    DatasetView* risk_ = nullptr;
    std::vector<QLabel*> metric_labels_;
    QTableWidget* ranking_ = nullptr;
    shell::ReadingColumns* ranking_columns_ = nullptr;
    QComboBox* month_filter_ = nullptr;
    QComboBox* account_filter_ = nullptr;
};

}  // namespace vantelo::violation
