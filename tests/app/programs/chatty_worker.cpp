// A worker for the dispatch benchmark: each turn lasts half a minute, with 200 log lines and one post a second.
#include "base/path.h"
#include "base/text.h"
#include "platform/channel.h"
#include "platform/system.h"
#include "publishing/worker/protocol.h"
#include "publishing/worker/run_signals.h"
#include "publishing/worker/worker_entry.h"

using namespace vantelo;
using namespace vantelo::publishing;

namespace {

void run_turn(platform::Channel& channel, AccountJob job) {
    const StopToken stop = RunSignals::of(channel).stop_token();
    channel.send(encode_event(BrowserReadyEvent{}));
    for (int step = 0; step < 300 && system_clock().sleep(100ms, stop); ++step) {
        for (int line = 0; line < 20; ++line) {
            channel.send(
                encode_event(LogEvent{fmt("【{}】正在等待视频上传完成，已等待 {} 秒", job.account.name, step)}));
        }
        if (step % 10 != 0) continue;
        job.completed.insert(static_cast<int>(job.completed.size()));
        channel.send(
            encode_event(ProgressEvent{file_name(job.task_path), job.completed, job.total, 1, job.account.name}));
    }
    channel.send(encode_event(FinishedEvent{RunResult{.success = 1}}));
}

}  // namespace

int main() {
    platform::prepare_process();
    platform::Channel channel(platform::Link::from_parent());
    for (auto message = channel.receive(FOREVER); message && *message != END_MARKER;
         message = channel.receive(FOREVER)) {
        run_turn(channel, decode_job(*message));
    }
}
