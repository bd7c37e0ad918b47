#include "publishing/run/publish_scheduler.h"

#include <QFileInfo>

#include "base/path.h"
#include "publishing/proxy/proxy_routes.h"
#include "publishing/run/account_run.h"
#include "publishing/run/chrome_session.h"
#include "store/data_root.h"

namespace vantelo::publishing {

std::optional<RunResult> PublishScheduler::run(const AccountJob& job) const {
    WorkerProgressStore store(job, sink_);
    if (!QFileInfo::exists(job.task_path)) {
        store.worker_log(fmt("【{}】未找到任务表：{}", job.account.name, file_name(job.task_path)));
        return std::nullopt;
    }
    PublishRecordStore records(data_records_path(inherited_data_root(job.app_dir)), clock_);
    const Endpoints endpoints = Endpoints::load(data_assets_dir(job.app_dir));
    proxy_bridges().set_ca_file(endpoints.ca_file);
    ChromeSession session(
        job, endpoints, [&store](const QString& line) { store.worker_log(line); }, clock_, signals_.stop_token());
    return run_account({job, endpoints, store, records, session, signals_, clock_, system_random()});
}

}  // namespace vantelo::publishing
