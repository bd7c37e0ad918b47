// Step 3 for cloud content: lists the member's editing tasks and freezes the chosen videos. Nothing is downloaded.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "authoring/wizard/cloud_choice.h"
#include "authoring/wizard/ui/material_page.h"
#include "base/background_job.h"

namespace vantelo::authoring {

class CloudMaterialPage : public MaterialPage {
public:
    CloudMaterialPage(const WizardContext& context, TaskDraft& draft);
    ~CloudMaterialPage() override;

    void enter() override;
    bool try_leave() override;
    bool busy() const override { return busy_; }

private:
    QLayout* build_filter_row();
    void add_table_row(const CloudChoice::Row& entry);
    void filter_cloud_tasks();
    void set_visible_cloud_tasks_checked(bool ticked);
    void show_selection();

    void sync_cloud_tasks();
    void cloud_tasks_loaded(const std::vector<publishing::CloudTask>& tasks);
    void start_cloud_snapshot();
    void cloud_snapshot_finished(const CloudSelections& selection, std::vector<CloudItem> videos);
    void set_busy(bool busy, const QString& status);
    void fail(const QString& status, const QString& title, const QString& message);

    CloudChoice choice_;
    bool busy_ = false;
    BackgroundJob request_;
    QPushButton* sync_button_;
    QLabel* selection_label_;
    QLabel* status_;
    QLineEdit* name_filter_ = new QLineEdit;
    QCheckBox* only_finished_ = new QCheckBox("仅显示已有成片");
    QTableWidget* table_;
};

}  // namespace vantelo::authoring
