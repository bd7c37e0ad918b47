// All that the task wizard uses of the rest of the program.
#pragma once

#include "base/endpoints.h"
#include "shell/app_paths.h"
#include "shell/dispatch/job_table.h"
#include "shell/prompts.h"
#include "store/config/json_store.h"
#include "store/records/publish_record_store.h"
#include "store/workbook/task_service.h"

namespace vantelo::authoring {

// Background work takes copies of what it needs, since it may outlive the wizard.
struct WizardContext {
    JsonStore& store;
    const TaskService& task_service;
    PublishRecordStore& records;
    shell::JobTable& jobs;
    shell::Prompts& prompts;
    const Clock& clock;
    shell::AppPaths paths;
    Endpoints endpoints;
    // Empty when no member is known.
    QString cloud_user_id;
};

}  // namespace vantelo::authoring
