// Evidence of errors that nobody handled: one JSON report each, and a daily log of native faults.
#pragma once

#include <QString>
#include <exception>
#include <optional>

#include "base/clock.h"

namespace vantelo::shell {

// Opens the native fault log, and reports what escapes from any thread before the program dies of it. Never throws.
void install_crash_diagnostics(const QString& crash_log_dir);

// For a catch block: reports the exception in hand, and prints it on the standard error stream.
void report_current_exception() noexcept;

// `kind` is "main_thread" or "background_thread". Returns the report's path; nothing when it could not be written.
std::optional<QString> write_crash_report(const QString& crash_log_dir, const QString& kind,
                                          const std::exception& error, const Clock& clock = system_clock()) noexcept;

// For the failure of a worker process, which came as the text of its trace: a report of the kind "worker".
std::optional<QString> write_worker_failure_report(const QString& crash_log_dir, const QString& trace,
                                                   const Clock& clock = system_clock()) noexcept;
// The message of a trace's last line, "{kind}: {message}"; the whole line when it names no kind.
QString message_of_trace(const QString& trace);

// Without passwords, tokens, cookies and the query strings of web addresses.
QString redact_crash_text(QString text);

}  // namespace vantelo::shell
