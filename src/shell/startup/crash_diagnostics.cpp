#include "shell/startup/crash_diagnostics.h"

#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <thread>

#include "base/json.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/fault_handler.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "shell/app_identity.h"

namespace vantelo::shell {
namespace {

// Both are set once, before any other thread exists.
QString installed_log_dir;
std::thread::id main_thread;

bool on_main_thread() {
    return std::this_thread::get_id() == main_thread;
}

QString current_thread_name() {
    if (on_main_thread()) return "MainThread";
    return first_non_empty({QThread::currentThread()->objectName(),
                            fmt("Thread-{}", reinterpret_cast<quintptr>(QThread::currentThreadId()))});
}

// Only our own errors remember where they were made. For any other, the stack of this moment is the best there is.
QString traceback_of(const std::exception& error) {
    const bool has_stack = dynamic_cast<const Error*>(&error) != nullptr;
    return (has_stack ? "" : platform::describe_stack(current_stack())) + platform::error_trace(error);
}

void report(const std::exception& error) {
    write_crash_report(installed_log_dir, on_main_thread() ? "main_thread" : "background_thread", error);
    std::fprintf(stderr, "%s\n", redact_crash_text(traceback_of(error)).toUtf8().constData());
}

void open_native_log(const QString& crash_log_dir) {
    const QDateTime now = system_clock().now();
    const QString path = join_path(crash_log_dir, fmt("native_{}.log", now.toString("yyyyMMdd")));
    platform::make_directories(crash_log_dir);
    platform::append_to_file(
        path, fmt("\n[{}] start {} pid={}\n", now.toString(Qt::ISODate), APP_VERSION, platform::current_process_id())
                  .toUtf8());
    platform::install_fault_handler(path);
}

std::optional<QString> write_report(const QString& crash_log_dir, const QString& kind, const QString& type,
                                    const QString& message, const QString& traceback, const Clock& clock) {
    static std::mutex crash_lock;
    const std::lock_guard lock(crash_lock);
    const qint64 microseconds = std::llround(clock.epoch() * 1e6);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(microseconds / 1000);
    const Json report{
        {"timestamp", now.toString(Qt::ISODateWithMs)},
        {"application_version", APP_VERSION},
        {"application_version_code", APP_VERSION_CODE},
        {"kind", kind},
        {"process_id", platform::current_process_id()},
        {"thread", current_thread_name()},
        {"exception_type", type},
        {"message", redact_crash_text(message)},
        {"traceback", redact_crash_text(traceback)},
    };
    const QString stem =
        fmt("{}_{}_{}", now.toString("yyyyMMdd_HHmmss"),
            QString::number(microseconds % 1'000'000).rightJustified(6, '0'), platform::current_process_id());
    // Two reports of one moment keep both.
    QString path = join_path(crash_log_dir, fmt("{}_{}.json", stem, kind));
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = join_path(crash_log_dir, fmt("{}_{}_{}.json", stem, number, kind));
    platform::make_directories(crash_log_dir);
    platform::write_file_atomically(path, dump_json(report, 2));
    return path;
}

}  // namespace

void install_crash_diagnostics(const QString& crash_log_dir) {
    installed_log_dir = crash_log_dir;
    main_thread = std::this_thread::get_id();
    std::set_terminate([] {
        if (std::current_exception()) report_current_exception();
        std::abort();
    });
    try {
        open_native_log(crash_log_dir);
    } catch (const IoError&) {
        // The program is of use without it.
    }
}

void report_current_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        report(RuntimeError("未知异常"));
    }
}

std::optional<QString> write_crash_report(const QString& crash_log_dir, const QString& kind,
                                          const std::exception& error, const Clock& clock) noexcept {
    try {
        return write_report(crash_log_dir, kind, error_kind(error), error_message(error), traceback_of(error), clock);
    } catch (...) {
        return {};
    }
}

std::optional<QString> write_worker_failure_report(const QString& crash_log_dir, const QString& trace,
                                                   const Clock& clock) noexcept {
    try {
        const QStringList lines = split_lines(trim(trace));
        const QString last = lines.isEmpty() ? QString() : trim(lines.last());
        const QString message = message_of_trace(trace);
        const QString type = last == message ? QString() : last.section(": ", 0, 0);
        return write_report(crash_log_dir, "worker", type, message, trace, clock);
    } catch (...) {
        return {};
    }
}

QString message_of_trace(const QString& trace) {
    const QStringList lines = split_lines(trim(trace));
    const QString last = lines.isEmpty() ? QString() : trim(lines.last());
    static const QRegularExpression KIND = regex(R"(\A[A-Za-z_][A-Za-z0-9_:]*: )");
    return QString(last).remove(KIND);
}

QString redact_crash_text(QString text) {
    static const QString KEYWORDS =
        R"((?:password|passwd|token|cookie|authorization|secret|api[_-]?key|sessionid(?:_ss)?|sid_tt|sid_guard|密码|\bck\b))";
    static const QString SEPARATORS = R"([\s"'=:：\\]++)";
    static const QRegularExpression credentials =
        regex(R"((?i)(authorization[\s"'=:\\]++)[a-z][a-z0-9_-]* +[^\s,;\]}]+)");
    // A quoted value may hold blanks; it ends at its closing quote.
    static const QRegularExpression quoted = regex(R"((?i)()" + KEYWORDS + R"(["']?\s*[:=]\s*")(?:[^"\\]|\\.)*")");
    static const QRegularExpression secret = regex("(?i)(" + KEYWORDS + SEPARATORS + R"()[^\s,;\]}]+)");
    static const QRegularExpression bearer = regex(R"((?i)(\bbearer\s+)[^\s,;\]}]+)");
    static const QRegularExpression address_login = regex(R"((?i)(\b[a-z][a-z0-9+.-]*://)[^\s/?#@]+@)");
    // A proxy as operators paste it: host|port|user|password.
    static const QRegularExpression proxy_line = regex(R"((\b[A-Za-z0-9.-]+\|\d{1,5}\|)[^\s|]+\|[^\s|,;]+)");
    static const QRegularExpression query = regex(R"((?i)(https?://[^\s?]*\?)\S*)");
    const std::pair<const QRegularExpression*, const char*> rules[] = {
        {&credentials, "\\1<redacted>"}, {&quoted, "\\1<redacted>"},         {&secret, "\\1<redacted>"},
        {&bearer, "\\1<redacted>"},      {&address_login, "\\1<redacted>@"}, {&proxy_line, "\\1<redacted>"},
        {&query, "\\1<redacted>"}};
    for (const auto& [pattern, replacement] : rules) text.replace(*pattern, replacement);
    return text;
}

}  // namespace vantelo::shell
