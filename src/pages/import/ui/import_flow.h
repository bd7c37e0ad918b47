// "导入旧版账号": from the choice of a folder to the closing advice.
#pragma once

#include <QWidget>

#include "shell/app_paths.h"
#include "shell/prompts.h"
#include "shell/run_log.h"
#include "shell/view_refresh.h"
#include "store/config/json_store.h"

namespace vantelo::pages {

struct ImportSurroundings {
    shell::AppPaths paths;
    JsonStore& store;
    shell::ViewRefresh& views;
    shell::Prompts& prompts;
    const Clock& clock;
    shell::RunLog& log;
    // Whether a job, a scan or an account operation is under way, which would write beside the import.
    std::function<bool()> busy;
    // Keeps scheduled work from starting meanwhile.
    std::function<void(bool)> set_schedule_held;
};

// Returns when the import has ended.
void import_old_user_data(const ImportSurroundings& around, QWidget* window);

}  // namespace vantelo::pages
