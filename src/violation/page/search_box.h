// The box "搜索作品" above the list. None of these throws; a failure is a false or empty answer.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

// With real input.
bool set_work_search_with_element(const ManagePage& list, const QString& query);
// With real input, or else by script.
bool set_work_search(const ManagePage& list, const QString& query);
void clear_work_search(const ManagePage& list);
QString search_input_value(const ManagePage& list);
bool work_search_no_result(const ManagePage& list);

}  // namespace vantelo::violation
