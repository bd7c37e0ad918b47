// The window "任务池": every row of one workbook with its live publishing state.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "authoring/pool/ui/task_pool_model.h"
#include "base/background_job.h"
#include "shell/dispatch/dispatch_context.h"
#include "shell/ui/pagination_bar.h"

namespace vantelo::authoring {

class TaskPoolDialog : public QDialog {
public:
    TaskPoolDialog(const QString& task_path, shell::DispatchContext context, PublishRecordStore& records,
                   QWidget* parent = nullptr);

    // Does not wait: a running read finishes in the background, and the window no longer changes.
    void done(int result) override;

private:
    QLayout* build_header();
    QWidget* build_table();
    QLayout* build_footer();

    void reload_from_workbook();
    void start_background_refresh(PoolLoad load);
    void task_pool_refresh_progressed(int percent, const QString& text);
    void task_pool_refresh_succeeded(PoolPayload payload);
    void task_pool_refresh_failed(const QString& message);
    void show_refreshing(bool refreshing, const QString& state_text);
    void announce_new_revision();

    void request_status_refresh();
    void apply_status_snapshot(const PoolHistory& history);
    void render_rows();
    void open_workbook();

    const PoolSource source_;
    const QString task_name_;
    const shell::DispatchContext context_;
    TaskRows rows_;
    PoolStatuses statuses_;
    BackgroundJob refresh_worker_;
    BackgroundJob status_worker_;
    QTimer status_timer_;
    bool task_pool_closed_ = false;

    QLabel* summary_;
    QLabel* refresh_state_;
    QPushButton* refresh_button_;
    TaskPoolTableModel* model_;
    shell::PaginationBar* pagination_;
};

}  // namespace vantelo::authoring
