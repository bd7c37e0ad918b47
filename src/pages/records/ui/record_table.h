// The table of publish records. Its ticks and buttons are painted, so a thousand rows refresh without a pause.
#pragma once

#include <QHash>
#include <QTableView>
#include <array>
#include <set>

#include "store/records/publish_record.h"

namespace vantelo::shell {
class ReadingColumns;
}

namespace vantelo::pages {

class PublishRecordTable : public QTableView {
    Q_OBJECT

public:
    enum Column { TICK, TIME, ACCOUNT, TASK, MEDIA, STATUS, TYPE, REASON, ACTION };

    PublishRecordTable();

    // The records that are still listed keep their ticks.
    void show_records(std::vector<PublishRecord> records, std::set<qint64> retryable_ids);
    // In table order.
    std::vector<qint64> selected_publish_record_ids() const;

signals:
    void retry_requested(qint64 record_id);

private:
    class Model;
    void fit_columns();

    Model* model_;
    shell::ReadingColumns* columns_ = nullptr;
    // The texts of the last refresh, with their widths on one line and the least widths at which they read, in
    // `measured_font_`.
    std::array<QHash<QString, std::pair<int, int>>, ACTION + 1> measured_;
    QFont measured_font_;
};

}  // namespace vantelo::pages
