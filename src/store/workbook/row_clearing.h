// Empties the rows whose posts are published. Rows never move, so all others keep their ids.
#pragma once

#include <QString>
#include <vector>

#include "store/records/publish_record.h"

namespace vantelo {

struct RowClearingResult {
    // In the order of the requests.
    std::vector<int> cleared_excel_rows;
    std::vector<TaskRowCleanup> missing_requests;
};

// A request empties only a row that holds its account and media: the row of its id, or else the first such row. An
// empty account or media fits any row of that id. Takes the edit lock. Throws ValueError, TimeoutError and IoError.
RowClearingResult clear_task_rows_contents(const QString& path, const std::vector<TaskRowCleanup>& requests);

// Returns the sheet row. Throws ValueError when no row matches.
int clear_task_row_contents(const QString& path, int row_index, const QString& expected_account = {},
                            const QString& expected_media = {});

}  // namespace vantelo
