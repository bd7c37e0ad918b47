#include "publishing/run/publish_scheduler.h"

#include <QFileInfo>

#include "base/path.h"
#include "publishing/proxy/proxy_routes.h"
#include "publishing/run/account_run.h"
#include "publishing/run/chrome_session.h"
#include "publishing/run/run_ledger.h"
#include "store/data_root.h"

namespace vantelo::publishing {

std::optional<RunResult> PublishScheduler::run(const AccountJob& job) const {
    WorkerProgressStore store(job, sink_);
    if (!QFileInfo::exists(job.task_path)) {
        store.worker_log(fmt("【{}】未找到任务表：{}", job.account.name, file_name(job.task_path)));
        return std::nullopt;
    }
    std::optional<PublishRecordStore> records;
    try {
        records.emplace(data_records_path(inherited_data_root(job.app_dir)), clock_);
    } catch (const DatabaseError& error) {
        // Without its records a run could not write down a click before making it.
        const QString reason = storage_problem(error) + "；没有打开浏览器，未执行的行保持待发布。";
        store.worker_log(fmt("【{}】{}", job.account.name, reason));
        return RunResult{.account = job.account.name,
                         .task_hold = TaskHold{TaskHoldReason::RecordsUnwritable, reason},
                         .error = RowFailure{{"发布记录", reason, RECORDS_UNWRITABLE_ADVICE}}};
    }
    if (const QStringList notices = records->replacement_notices(); !notices.isEmpty()) {
        const QString reason =
            fmt("{}为避免重复发布，在主窗口确认这一提示之前不发布任何内容；没有打开浏览器，未执行的行保持待发布。",
                notices.join(""));
        store.worker_log(fmt("【{}】{}", job.account.name, reason));
        return RunResult{.account = job.account.name,
                         .task_hold = TaskHold{TaskHoldReason::RecordsReplaced, reason},
                         .error = RowFailure{{"发布记录", reason, RECORDS_REPLACED_ADVICE}}};
    }
    const Endpoints endpoints = Endpoints::load(data_assets_dir(job.app_dir));
    proxy_bridges().set_ca_file(endpoints.ca_file);
    ChromeSession session(
        job, endpoints, [&store](const QString& line) { store.worker_log(line); }, clock_, signals_.stop_token());
    return run_account({job, endpoints, store, *records, session, signals_, clock_, system_random()});
}

}  // namespace vantelo::publishing
