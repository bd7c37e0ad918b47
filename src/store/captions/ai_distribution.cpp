// One caption job spread over several providers.
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

#include "base/text.h"
#include "store/captions/ai_generation.h"

namespace vantelo {
namespace {

constexpr int MAX_PARALLEL_REQUESTS = 4;

// Row i belongs to shard i modulo the number of providers.
class DistributedJob {
public:
    DistributedJob(const net::HttpClient& http, std::vector<AiConnection> providers, AiCaptionRequest request)
        : http_(http),
          providers_(std::move(providers)),
          request_(std::move(request)),
          shard_count_(std::min(static_cast<int>(providers_.size()), request_.count)),
          rows_(request_.count),
          done_(shard_count_) {}

    CaptionPool run() {
        run_first_attempts();
        request_.stop.throw_if_stopped();
        hand_over_failures();
        if (!std::ranges::all_of(rows_, &CopywritingItem::usable)) {
            throw RuntimeError("AI 生成结果不完整，已停止写入，避免文案与视频错位。");
        }
        if (request_.progress_callback) request_.progress_callback(request_.count, request_.count);
        return std::move(rows_);
    }

private:
    struct Failure {
        int shard;
        QString message;
    };

    void run_first_attempts() {
        std::atomic<int> next = 0;
        std::vector<std::jthread> pool;
        for (int count = 0; count < std::min(MAX_PARALLEL_REQUESTS, shard_count_); ++count) {
            pool.emplace_back([&] {
                for (int shard = next++; shard < shard_count_; shard = next++) attempt(shard);
            });
        }
    }

    void attempt(int shard) {
        try {
            generate(shard, providers_[shard]);
            const std::lock_guard lock(mutex_);
            working_.push_back(shard);
        } catch (const std::exception& error) {
            const std::lock_guard lock(mutex_);
            done_[shard] = 0;
            failures_.push_back({shard, error_message(error)});
        }
    }

    void hand_over_failures() {
        if (working_.empty()) {
            QStringList reasons;
            for (const Failure& failure : failures_) reasons.append(failure.message);
            throw RuntimeError("所选 AI 模型均生成失败：" + reasons.join("；"));
        }
        for (size_t index = 0; index < failures_.size(); ++index) {
            try {
                generate(failures_[index].shard, providers_[working_[index % working_.size()]]);
            } catch (const Error& error) {
                request_.stop.throw_if_stopped();
                throw RuntimeError(
                    fmt("模型生成失败且自动转交仍失败：{}；转交结果：{}", failures_[index].message, error.message()));
            }
        }
    }

    void generate(int shard, const AiConnection& provider) {
        std::vector<int> rows;
        for (int row = shard; row < request_.count; row += shard_count_) rows.push_back(row);

        AiCaptionRequest share = request_;
        share.count = static_cast<int>(rows.size());
        share.video_names.clear();
        for (const int row : rows) share.video_names.append(request_.video_names.value(row));
        share.progress_callback = [this, shard](int done, int) { report(shard, done); };

        CaptionPool items = generate_ai_copywriting(http_, provider, share);
        for (size_t index = 0; index < items.size(); ++index) rows_[rows[index]] = std::move(items[index]);
    }

    void report(int shard, int done) {
        std::unique_lock lock(mutex_);
        done_[shard] = done;
        const int total_done = std::reduce(done_.begin(), done_.end());
        lock.unlock();
        if (request_.progress_callback) request_.progress_callback(total_done, request_.count);
    }

    const net::HttpClient& http_;
    const std::vector<AiConnection> providers_;
    const AiCaptionRequest request_;
    const int shard_count_;
    CaptionPool rows_;

    std::mutex mutex_;
    std::vector<int> done_;
    // Both in the order of finishing.
    std::vector<int> working_;
    std::vector<Failure> failures_;
};

}  // namespace

CaptionPool generate_ai_copywriting_distributed(const net::HttpClient& http, const std::vector<AiConnection>& configs,
                                                const AiCaptionRequest& request) {
    std::vector<AiConnection> usable = configs;
    std::erase_if(usable, [](const AiConnection& config) {
        return trim(config.api_key).isEmpty() || trim(config.model).isEmpty();
    });
    if (usable.empty()) throw ValueError("请至少勾选一个已经保存 API Key 的 AI 模型。");
    return DistributedJob(http, std::move(usable), normalized(request)).run();
}

}  // namespace vantelo
