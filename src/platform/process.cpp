#include "platform/process.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/path.h"
#include "base/text.h"

namespace vantelo::platform {

ProcessResult run_process(ProcessOptions options, Seconds limit, const StopToken& stop) {
    if (options.output == Output::Discard) options.output = Output::Capture;
    const Process process = Process::start(options);
    const Deadline deadline(limit);
    ProcessResult result;
    while (!deadline.expired() && !stop.stop_requested()) {
        const bool exited = !process.running();
        const ProcessOutput output = process.read(50ms);
        result.out += output.out;
        result.err += output.err;
        // A grandchild may keep the streams open, so silence after the exit is an end too.
        if (output.ended ? process.wait(50ms) : exited && output.out.isEmpty() && output.err.isEmpty()) {
            result.exit_code = *process.exit_code();
            return result;
        }
    }
    process.kill();
    process.wait(5s);
    stop.throw_if_stopped();
    throw TimeoutError(fmt("{} 在 {} 秒内没有结束。", file_name(options.program), limit.count()));
}

}  // namespace vantelo::platform
