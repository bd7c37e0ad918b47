// The row that an account run is working on, and what has been learnt of it so far.
#pragma once

#include "base/path.h"
#include "store/task_row.h"

namespace vantelo::publishing {

struct CurrentRow {
    // Its media cell comes to name the file to publish, which for a cloud row is the cached one.
    TaskRow task;
    // As the workbook has it.
    QString source_media = task.media();
    bool cloud_media = false;
    QString digest = {};
    // Until then, what the session says of the publish click concerns the row before.
    bool bound = false;
    // Epoch seconds.
    double attempt_started_at = 0;
    // Why the record of its publish click could not be written, which kept the click from being made.
    QString unrecorded_click = {};
    // Its post, of a click in an earlier run, has turned up in the works list.
    bool settled_earlier_click = false;

    int id() const { return task.index; }
    // As the operator reads it.
    int number() const { return task.index + 1; }
    QString media() const { return task.media(); }
    QString media_name() const { return file_name(media()); }
};

}  // namespace vantelo::publishing
