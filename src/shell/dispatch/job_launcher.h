// Takes one picked job from the queue to a worker: account, port, proxy, slot.
#pragma once

#include "publishing/accounts/account_service.h"
#include "shell/dispatch/dispatch_context.h"

namespace vantelo::shell {

// For the log line of a launch.
struct LaunchLimits {
    int user = 1;
    int pool = 1;
    int now = 1;
};

class JobLauncher {
public:
    enum class Outcome {
        Launched,
        // The job has left the queue as "异常".
        Refused,
        // The job is still in its place.
        NoFreeSlot,
    };

    JobLauncher(DispatchContext context, WorkerPool& pool, publishing::AccountService& accounts, QString app_dir)
        : context_(context), pool_(pool), accounts_(accounts), app_dir_(std::move(app_dir)) {}

    // `account` is the job's account as it is stored now; nothing when it has been deleted.
    Outcome launch(size_t queue_position, const std::optional<Account>& account, const LaunchLimits& limits);

private:
    struct Route {
        Account account;
        std::optional<ProxyEndpoint> proxy;
    };

    std::optional<Route> find_route(const JobKey& key, const std::optional<Account>& account);
    Route prepare_port_and_proxy(const Account& account);
    void log_port_move(const Account& account, int port) const;
    void hand_over(QueuedJob job, Route route, ReusableProcessTaskController controller, const LaunchLimits& limits);
    publishing::AccountJob describe_turn(const QueuedJob& job, Route route) const;
    double first_post_epoch(const QueuedJob& job) const;
    void log_launch(const RunningJob& job, const LaunchLimits& limits) const;
    void refuse(const JobKey& key, const TaskError& error, const QString& log_line);

    DispatchContext context_;
    WorkerPool& pool_;
    publishing::AccountService& accounts_;
    QString app_dir_;
};

}  // namespace vantelo::shell
