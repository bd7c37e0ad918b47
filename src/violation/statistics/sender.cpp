#include "violation/statistics/sender.h"

namespace vantelo::violation {

StatisticsSender::StatisticsSender(QString path, const MemberStore& members, net::HttpClient http, const Clock& clock)
    : path_(std::move(path)), members_(members), http_(std::move(http)), clock_(clock), thread_([this] { run(); }) {}

StatisticsOutbox& StatisticsSender::outbox() {
    const std::lock_guard lock(mutex_);
    if (!outbox_) outbox_.emplace(path_, members_, http_, clock_);
    return *outbox_;
}

void StatisticsSender::shut_down() {
    stop_.request_stop();
    wanted_.set();
    if (thread_.joinable()) thread_.join();
}

void StatisticsSender::run() {
    while (!stop_.stop_requested() && wanted_.wait(FOREVER)) {
        wanted_.clear();
        try {
            if (!stop_.stop_requested()) outbox().flush_until_idle(stop_);
        } catch (const Error&) {
            // The events stay queued for the next run.
        }
    }
}

}  // namespace vantelo::violation
