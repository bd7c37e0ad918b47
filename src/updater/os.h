// What the update program needs of the operating system beyond Qt.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

namespace vantelo::updater::os {

using ProcessId = qint64;

struct RunningProcess {
    ProcessId id = 0;
    // Empty when the system keeps them from us.
    QString executable;
    QString working_dir;
};

// The first call of `main`. Returns the command line, the program first.
QStringList start_up(int argc, char** argv);
// Whether a window can be made at all. Qt would abort the program instead of failing.
bool has_display();

QString executable_name(const QString& stem);
Qt::CaseSensitivity path_case();

// Lower-case hexadecimal, of what is left to read of an open file. These three throw SystemError.
QString sha256(QFile& file);
void flush_to_disk(QFile& file);
// In one step.
void rename_over(const QString& source, const QString& target);

ProcessId parent_process_id();
std::vector<RunningProcess> list_processes();
bool process_running(ProcessId id);
// False when the request was refused.
bool terminate_process(ProcessId id);
bool kill_process(ProcessId id);
// Runs `program` in `working_dir` with this process's environment, without its handles, input or output, and waits
// for it at most `limit`. Returns its exit code, -1 for a crash where the system tells one apart, and nothing when it
// ran longer and was ended. Throws SystemError when it cannot be started.
std::optional<int> run_program(const QString& program, const QStringList& arguments, const QString& working_dir,
                               std::chrono::milliseconds limit);

QString call_trace();

}  // namespace vantelo::updater::os
