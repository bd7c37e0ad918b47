// The page "系统设置": a column of groups, each of which saves itself.
#pragma once

#include <QWidget>

#include "shell/dispatch/task_starter.h"
#include "shell/update/update_flow.h"

namespace vantelo::pages {

// Keeps `options` equal to its controls; the next start of a task takes them from there.
QWidget* make_run_options_box(shell::RunOptions& options);
QWidget* make_update_box(shell::UpdateFlow& updates);

QWidget* build_settings(std::initializer_list<QWidget*> groups, QWidget* parent = nullptr);

}  // namespace vantelo::pages
