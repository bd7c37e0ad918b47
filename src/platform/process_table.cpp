#include "platform/process_table.h"

#include <thread>

#include "base/clock.h"

namespace vantelo::platform {

std::vector<ProcessId> wait_for_processes(std::vector<ProcessId> ids, Seconds limit) {
    const Deadline deadline(limit);
    while (true) {
        std::erase_if(ids, [](ProcessId id) { return !process_running(id); });
        if (ids.empty() || deadline.expired()) return ids;
        std::this_thread::sleep_for(10ms);
    }
}

bool end_process_tree(ProcessId id, Seconds grace) {
    std::vector<ProcessId> tree = descendants_of(id);
    tree.push_back(id);
    for (const ProcessId member : tree) terminate_process(member);
    tree = wait_for_processes(tree, grace);
    for (const ProcessId member : tree) kill_process(member);
    return wait_for_processes(tree, 5s).empty();
}

}  // namespace vantelo::platform
