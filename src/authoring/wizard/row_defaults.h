// From a task's settings to what its workbook rows get.
#pragma once

#include "store/workbook/task_content.h"

namespace vantelo::authoring {

// "开启" or "关闭" when the choice holds that word, else empty.
QString switch_word(const QString& choice);

TaskValues defaults_from_settings(const TaskSettings& settings);
TaskContent task_content(const TaskSettings& settings, const QStringList& accounts);

}  // namespace vantelo::authoring
