// Starts, stops or deletes several workbooks in one action.
#pragma once

#include <QObject>

#include "shell/dispatch/publishing_desk.h"

namespace vantelo::shell {

// Each action takes the ticked workbooks in list order, and asks and reports by itself.
class BatchActions : public QObject {
    Q_OBJECT

public:
    BatchActions(PublishingDesk& desk, PublishRecordStore& records)
        : desk_(desk), context_(desk.context), records_(records) {}

    // Reads the workbooks off the interface thread, then starts them one second apart.
    void start_selected_tasks(const QStringList& paths);
    void stop_selected_tasks(const QStringList& paths);
    void delete_selected_tasks(QStringList paths);

    // Its rows have been read for a start that is still to come, so an edit would not reach them.
    bool waits_for_start(const QString& path) const { return batch_scheduled_paths_.contains(path); }
    bool start_pending() const { return !batch_scheduled_paths_.isEmpty(); }
    void cancel_batch_start();

signals:
    void preparing_changed(bool preparing);

private:
    struct ReadTask {
        QString path;
        TaskRows rows;
        std::optional<QString> error;
    };
    // One click on "全部开始". The safety-test box counts as it stood then.
    struct Start {
        int id = 0;
        bool dry_run = false;
    };

    static std::vector<ReadTask> read_tasks(const QStringList& paths, const StopToken& stop);
    void prepare(const QStringList& paths, bool dry_run);
    void schedule_starts(std::vector<ReadTask> tasks, Start start);
    // False when the start was cancelled, or a later one has taken the workbook over.
    bool take_scheduled(const QString& path, Start start);
    // Returns a line for each that could not be deleted.
    QStringList delete_tasks(const QStringList& paths);
    void delete_task(const QString& path);

    PublishingDesk& desk_;
    const DispatchContext context_;
    PublishRecordStore& records_;
    BackgroundJob reader_;
    // The workbooks that wait for their delayed start, with the id of that start.
    QHash<QString, int> batch_scheduled_paths_;
    int last_start_id_ = 0;
};

}  // namespace vantelo::shell
