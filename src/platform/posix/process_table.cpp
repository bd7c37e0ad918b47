#include "platform/process_table.h"

#include <dirent.h>
#include <unistd.h>
#include <csignal>
#include <map>

#include "platform/posix/support.h"

namespace vantelo::platform {
namespace {

QString entry(ProcessId id, const char* name) {
    return QString::number(id) + '/' + name;
}

std::vector<ProcessId> all_ids() {
    std::vector<ProcessId> ids;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir("/proc"), &::closedir);
    while (const dirent* found = folder ? ::readdir(folder.get()) : nullptr) {
        if (const ProcessId id = std::atoll(found->d_name)) ids.push_back(id);
    }
    return ids;
}

// Nothing when the process has ended.
std::optional<ProcessId> parent_of(ProcessId id) {
    // "id (name) state parent ...", where the name may hold blanks and brackets.
    const QByteArray status = posix::read_proc(entry(id, "stat"));
    const QByteArrayList fields = status.mid(status.lastIndexOf(')') + 2).split(' ');
    constexpr int THREAD_COUNT = 17;
    if (fields.size() <= THREAD_COUNT) return std::nullopt;
    // While other threads of a dying process remain, it still holds its files and ports.
    if ((fields[0] == "Z" || fields[0] == "X") && fields[THREAD_COUNT].toInt() <= 1) return std::nullopt;
    return fields[1].toLongLong();
}

ProcessInfo describe(ProcessId id, ProcessId parent, QString executable) {
    return {.id = id,
            .parent = parent,
            .executable = std::move(executable),
            .arguments = posix::split_arguments(posix::read_proc(entry(id, "cmdline"))),
            .working_dir = posix::read_proc_link(entry(id, "cwd"))};
}

bool send(ProcessId id, int signal) {
    // Zero and negative ids address whole groups.
    return id > 0 && process_running(id) && ::kill(static_cast<pid_t>(id), signal) == 0;
}

}  // namespace

ProcessId current_process_id() {
    return ::getpid();
}

std::vector<ProcessInfo> list_processes() {
    return list_processes([](const QString&) { return true; });
}

std::vector<ProcessInfo> list_processes(const std::function<bool(const QString& file_name)>& wanted) {
    std::vector<ProcessInfo> processes;
    for (const ProcessId id : all_ids()) {
        const auto parent = parent_of(id);
        if (!parent) continue;
        QString executable = posix::read_proc_link(entry(id, "exe"));
        if (!wanted(executable.mid(executable.lastIndexOf('/') + 1))) continue;
        processes.push_back(describe(id, *parent, std::move(executable)));
    }
    return processes;
}

std::optional<ProcessInfo> find_process(ProcessId id) {
    const auto parent = parent_of(id);
    if (!parent) return std::nullopt;
    return describe(id, *parent, posix::read_proc_link(entry(id, "exe")));
}

std::vector<ProcessId> descendants_of(ProcessId id) {
    if (id <= 0) return {};
    std::map<ProcessId, std::vector<ProcessId>> children;
    for (const ProcessId child : all_ids()) {
        if (const auto parent = parent_of(child)) children[*parent].push_back(child);
    }
    std::vector<ProcessId> found = std::move(children[id]);
    for (size_t next = 0; next < found.size(); ++next) {
        const std::vector<ProcessId> more = std::move(children[found[next]]);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

bool process_running(ProcessId id) {
    return parent_of(id).has_value();
}

// Both the real and the effective user, so that a program of another user that took ours for a while does not pass.
bool runs_as_current_user(ProcessId id) {
    const QByteArray status = posix::read_proc(entry(id, "status"));
    const qsizetype start = status.indexOf("\nUid:");
    if (start < 0) return false;
    const QByteArrayList ids =
        status.mid(start + 5, status.indexOf('\n', start + 1) - start - 5).simplified().split(' ');
    const QByteArray own = QByteArray::number(::geteuid());
    return ids.size() >= 2 && ids[0] == own && ids[1] == own;
}

bool terminate_process(ProcessId id) {
    if (!send(id, SIGTERM)) return false;
    send(id, SIGCONT);  // a suspended process would never see the request
    return true;
}

bool kill_process(ProcessId id) {
    return send(id, SIGKILL);
}

bool suspend_process(ProcessId id) {
    return send(id, SIGSTOP);
}

bool resume_process(ProcessId id) {
    return send(id, SIGCONT);
}

}  // namespace vantelo::platform
