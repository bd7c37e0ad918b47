#include "publishing/run/waits.h"

#include <cmath>

namespace vantelo::publishing {
namespace {

constexpr Seconds FINAL_COUNTDOWN = 10s;

}  // namespace

bool wait_if_paused(const RunContext& run) {
    const auto paused = [&] { return run.run_signals.pause_event->is_set() && !run.stop_requested(); };
    if (paused()) run.store.worker_log(LOG_PAUSED_AT_SAFE_POINT + "，等待继续");
    while (paused()) run.clock.sleep(200ms, run.stop);
    return !run.stop_requested();
}

bool wait_publish_interval(const RunContext& run, int seconds, const PublishInterval& bounds) {
    if (seconds <= 0) return !run.stop_requested();
    run.log("{} {} 秒后开始下一个视频发布（任务设置 {}-{} 秒）；倒计时期间已释放忙碌并发名额，其他排队任务可继续执行",
            LOG_INTERVAL_BEGAN, seconds, bounds.lower, bounds.upper);

    for (Seconds remaining(seconds); remaining > 0s;) {
        if (!wait_if_paused(run)) break;
        const Deadline step(run.clock, remaining);
        run.clock.sleep(std::min<Seconds>(remaining, 500ms), run.stop);
        const Seconds before = std::exchange(remaining, step.remaining());
        if (before > FINAL_COUNTDOWN && remaining <= FINAL_COUNTDOWN) {
            run.log("发布间隔倒计时：进入最后 10 秒，结束后自动开始下一条");
        }
    }
    const bool stopped = run.stop_requested();
    run.log(stopped ? LOG_INTERVAL_STOPPED : QString(LOG_INTERVAL_ENDED + "，开始下一个视频发布"));
    return !stopped;
}

bool wait_for_prewarmed_round(const RunContext& run, double due_epoch) {
    if (due_epoch <= 0) return !run.stop_requested();
    const auto remaining = [&] { return Seconds(due_epoch - run.clock.epoch()); };
    if (remaining() > 0s)
        run.log("浏览器预热完成；距本轮发布还有 {} 秒", std::max(1L, std::lround(remaining().count())));

    while (remaining() > 0s) {
        if (!wait_if_paused(run) || !run.clock.sleep(std::min<Seconds>(remaining(), 250ms), run.stop)) {
            run.log("最后 10 秒预热期间收到停止请求");
            return false;
        }
    }
    run.log(LOG_INTERVAL_ENDED + "，开始下一条视频发布");
    return !run.stop_requested();
}

// A site that went away for a restart or a network that dropped out usually comes back within minutes.
constexpr Seconds SITE_AWAY_LIMIT = 10min;
constexpr Seconds SITE_RETRY_PAUSE = 30s;

void open_upload_page_when_reachable(const RunContext& run) {
    const Deadline deadline(run.clock, SITE_AWAY_LIMIT);
    for (int attempt = 1;; ++attempt) {
        try {
            run.open_upload_page();
            if (attempt > 1) run.log("抖音创作者中心已恢复连接，继续发布");
            return;
        } catch (const SiteUnreachable& error) {
            if (deadline.expired()) {
                throw SiteUnreachable(fmt("{}；已等待 {} 分钟仍无法连接，请检查网络和该账号的代理后重新启动任务",
                                          error.message(), static_cast<int>(SITE_AWAY_LIMIT / 1min)));
            }
            run.log("{}；{} 秒后重试（第 {} 次，最多等待 {} 分钟）", error.message(),
                    static_cast<int>(SITE_RETRY_PAUSE / 1s), attempt, static_cast<int>(SITE_AWAY_LIMIT / 1min));
            if (!run.clock.sleep(SITE_RETRY_PAUSE, run.stop)) throw StoppedError();
        }
    }
}

}  // namespace vantelo::publishing
