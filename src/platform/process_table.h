// Finding and controlling any process of the machine by its id. Any thread may call; a zombie counts as ended.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/process.h"

namespace vantelo::platform {

// Fields that the system keeps from us are empty.
struct ProcessInfo {
    ProcessId id = 0;
    ProcessId parent = 0;
    QString executable;
    // The program comes first. A process that rewrote its title shows one joined text.
    QStringList arguments;
    QString working_dir;
};

ProcessId current_process_id();
std::vector<ProcessInfo> list_processes();
// Those whose executable has a file name that `wanted` takes. The rest of a process is read only for those, which
// saves most of the work where the system names the executable apart.
std::vector<ProcessInfo> list_processes(const std::function<bool(const QString& file_name)>& wanted);
std::optional<ProcessInfo> find_process(ProcessId id);
// Children, their children and so on, each after its parent.
std::vector<ProcessId> descendants_of(ProcessId id);
bool process_running(ProcessId id);
// Whether the process runs as the user that this process runs as. False when it is gone or the system does not say.
bool runs_as_current_user(ProcessId id);

// Each is false when the process is gone or not ours to control. A suspended process can be terminated.
bool terminate_process(ProcessId id);
bool kill_process(ProcessId id);
bool suspend_process(ProcessId id);
bool resume_process(ProcessId id);

// Returns those that still run after `limit`.
std::vector<ProcessId> wait_for_processes(std::vector<ProcessId> ids, Seconds limit);

// Asks a process and its descendants to end, and kills those that still run after `grace`. True when all are gone.
bool end_process_tree(ProcessId id, Seconds grace);

}  // namespace vantelo::platform
