#include "publishing/worker/worker_entry.h"

#include "platform/channel.h"
#include "platform/system.h"
#include "publishing/worker/protocol.h"

namespace vantelo::publishing {
namespace {

WorkerEvent account_worker_entry(const QByteArray& message) {
    try {
        decode_job(message);
        throw RuntimeError("此版本还不能执行发布任务。");
    } catch (const std::exception& error) {
        return FailedEvent{platform::error_trace(error)};
    }
}

}  // namespace

int reusable_account_worker_entry(Clock&) {
    platform::Channel channel(platform::Link::from_parent());
    for (auto message = channel.receive(FOREVER); message && *message != END_MARKER;
         message = channel.receive(FOREVER)) {
        channel.send(encode_event(account_worker_entry(*message)));
        platform::trim_memory();
    }
    channel.flush(5s);
    return 0;
}

}  // namespace vantelo::publishing
