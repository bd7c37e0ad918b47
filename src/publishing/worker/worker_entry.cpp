#include "publishing/worker/worker_entry.h"

#include <thread>

#include "platform/channel.h"
#include "platform/system.h"
#include "publishing/run/publish_scheduler.h"

namespace vantelo::publishing {
namespace {

// Runs one job and gives its terminal event. The job's Chrome and threads are gone by then.
WorkerEvent account_worker_entry(const QByteArray& message, platform::Channel& channel, Clock& clock) {
    try {
        const PublishScheduler scheduler([&](const WorkerEvent& event) { channel.send(encode_event(event)); },
                                         RunSignals::of(channel), clock);
        return FinishedEvent{scheduler.run(decode_job(message))};
    } catch (const std::exception& error) {
        return FailedEvent{platform::error_trace(error)};
    }
}

// A worker whose window has died stops in the ordinary way, so a post under way still gets its record.
std::jthread stop_when_orphaned(const platform::Channel& channel) {
    return std::jthread([&channel](const std::stop_token& done) {
        while (!done.stop_requested()) {
            if (channel.ended().wait(200ms)) return RunSignals::of(channel).stop();
        }
    });
}

}  // namespace

int reusable_account_worker_entry(Clock& clock) {
    platform::Channel channel(platform::Link::from_parent());
    const std::jthread watcher = stop_when_orphaned(channel);
    while (const auto message = channel.receive(FOREVER)) {
        if (*message == END_MARKER || channel.ended().is_set()) break;
        const WorkerEvent terminal = account_worker_entry(*message, channel, clock);
        // Before the event: the window clears the signals for the next job as soon as it has read it.
        RunSignals::of(channel).stop();
        channel.send(encode_event(terminal));
        platform::trim_memory();
    }
    channel.flush(5s);
    return 0;
}

}  // namespace vantelo::publishing
