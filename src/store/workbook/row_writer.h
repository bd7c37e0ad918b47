// Writes all rows of a task, one per post, for a new workbook or for one that gets new media.
#pragma once

#include "store/workbook/edit_lock.h"
#include "store/workbook/materials.h"
#include "store/workbook/task_content.h"
#include "xlsx/sheet.h"

namespace vantelo {

// Replaces the headers and the values of columns A to R, and returns the last row written. Throws ValueError.
int write_task_rows(xlsx::Sheet& sheet, const TaskContent& content, const AccountMaterials& materials,
                    const QDateTime& now);

// Renumbers the rows, so the task's progress must start afresh. A failure leaves the workbook as it was.
void replace_task_materials(const WorkbookEditLock& lock, const TaskContent& content, const QStringList& files,
                            const std::optional<AccountMaterials>& account_materials = {},
                            const Clock& clock = system_clock());

}  // namespace vantelo
