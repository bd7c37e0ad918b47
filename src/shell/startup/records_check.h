// At the start of the program, before any worker: the publish records held against their journal, and the records
// that runs which ended on the way left unsettled.
#pragma once

#include <QStringList>

#include "store/records/publish_record_store.h"

namespace vantelo::shell {

struct RecordsCheck {
    // For the run log: what was mended, or why nothing could be checked.
    QStringList log_lines;
    // For a message box: the record store was set aside, emptied or replaced. Nothing is published until the
    // operator has seen it and it is acknowledged.
    QString notice;
};

// Throws nothing.
RecordsCheck check_publish_records(PublishRecordStore& records);

}  // namespace vantelo::shell
