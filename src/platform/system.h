// Facts about this process and this machine, and small services of the desktop.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include "base/error.h"

namespace vantelo::platform {

// The first call of every `main`: paths are UTF-8 whatever the locale, and a broken pipe is an error, not a death.
void prepare_process();

// "Vantelo" on Linux, "Vantelo.exe" on Windows.
QString executable_name(const QString& stem);
// These work before any QCoreApplication exists.
QString current_executable();
QStringList current_arguments();

// Empty when it is not set. Processes started afterwards inherit a change.
QString environment_variable(const QString& name);
void set_environment_variable(const QString& name, const QString& value);

// The line ending of text files that operators open in an editor.
QByteArray line_ending();
// Before the QApplication of a run that shows no window: it then needs no display server.
void run_without_display();
// True only for the Linux superuser.
bool running_as_root();
// What a child that reads file names in the locale's character set needs added to its environment so that the UTF-8
// names it is handed arrive whole: nothing where the locale is UTF-8, C.UTF-8 as the character set otherwise.
QMap<QString, QString> utf8_locale_environment();

struct MemoryReading {
    qint64 total_bytes = 0;
    qint64 available_bytes = 0;
};
MemoryReading physical_memory();

// Counters since the machine started; the load over a period is the ratio of their differences.
struct CpuTimes {
    double busy = 0;
    double total = 0;
};
CpuTimes cpu_times();

// Hands this process's unused memory back to the system.
void trim_memory();

// Fit for keys.
QByteArray random_bytes(int count);

// Opens a file, folder or web address with the desktop's program for it. Throws IoError.
void open_with_shell(const QString& target);

// One line per frame.
QString describe_stack(const Stack& stack);
// The stack of an Error, where it has one, and as the last line its kind and message.
QString error_trace(const std::exception& error);

}  // namespace vantelo::platform
