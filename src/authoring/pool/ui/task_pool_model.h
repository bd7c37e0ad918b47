// One page of the task pool's rows, with their states.
#pragma once

#include <QAbstractTableModel>

#include "authoring/pool/pool_status.h"

namespace vantelo::authoring {

class TaskPoolTableModel : public QAbstractTableModel {
public:
    enum Column {
        NUMBER_COLUMN,
        MEDIA_COLUMN,
        ACCOUNT_COLUMN,
        CAPTION_COLUMN,
        TOPIC_COLUMN,
        TIME_COLUMN,
        MOUNT_TYPE_COLUMN,
        MOUNT_VALUE_COLUMN,
        STATUS_COLUMN,
        FAILURE_COLUMN,
    };

    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(TaskRows rows);
    // Announces only the status and failure cells of the rows whose status changed.
    void set_statuses(const PoolStatuses& statuses);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TaskRows rows_;
    // One for each of `rows_`.
    std::vector<PoolStatus> statuses_;
};

}  // namespace vantelo::authoring
