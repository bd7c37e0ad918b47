// Tasks as the wizard leaves them, made without it.
#pragma once

#include "store/config/json_store.h"
#include "store/task_row.h"

namespace vantelo::test {

// One row for each entry of `row_accounts`; row n names the video "{prefix}-{n}.mp4", which is not made.
TaskRows video_rows(const QString& prefix, const QStringList& row_accounts);

// The workbook, with its batch record and its empty progress.
void write_task(JsonStore& store, const QString& path, const TaskRows& rows, const TaskSettings& settings = {});

}  // namespace vantelo::test
