#include "updater/os.h"

#include <execinfo.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QTextCodec>
#include <csignal>
#include <memory>

#include "updater/files.h"
#include "updater/report.h"

namespace vantelo::updater::os {
namespace {

// The operator's words for the common failures, the system's own in brackets.
QString reason_of(int code) {
    const auto reason = [&]() -> QString {
        switch (code) {
            case ENOENT:
                return "文件或目录不存在";
            case EACCES:
            case EPERM:
            case EROFS:
                return "没有访问权限";
            case ENOSPC:
                return "磁盘空间不足";
            case EEXIST:
            case ENOTEMPTY:
                return "目标已存在";
            case EBUSY:
            case ETXTBSY:
                return "文件正在被使用";
            default:
                return "系统操作失败";
        }
    };
    return reason() + "（" + qt_error_string(code) + "）";
}

[[noreturn]] void fail(const QString& path) {
    const QString reason = reason_of(errno);
    throw SystemError(reason + "：" + path);
}

}  // namespace

QStringList start_up(int argc, char** argv) {
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    return QStringList(argv, argv + argc);
}

bool has_display() {
    return std::ranges::any_of(std::array{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"},
                               [](const char* name) { return !qEnvironmentVariableIsEmpty(name); });
}

QString executable_name(const QString& stem) {
    return stem;
}

Qt::CaseSensitivity path_case() {
    return Qt::CaseSensitive;
}

QString sha256(QFile& file) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    read_in_pieces(file,
                   [&](const char* data, qint64 size) { ok = ok && EVP_DigestUpdate(context.get(), data, size); });
    QByteArray digest(32, '\0');
    if (!ok || !EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), nullptr)) {
        throw SystemError("无法计算 SHA-256");
    }
    return digest.toHex();
}

void flush_to_disk(QFile& file) {
    if (!file.flush() || ::fsync(file.handle()) != 0) fail(file.fileName());
}

void rename_over(const QString& source, const QString& target) {
    if (::rename(qUtf8Printable(source), qUtf8Printable(target)) != 0) fail(target);
}

ProcessId parent_process_id() {
    return ::getppid();
}

std::vector<RunningProcess> list_processes() {
    std::vector<RunningProcess> processes;
    for (const QString& name : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        const QString folder = "/proc/" + name;
        processes.push_back(
            {name.toLongLong(), QFile::symLinkTarget(folder + "/exe"), QFile::symLinkTarget(folder + "/cwd")});
    }
    return processes;
}

bool process_running(ProcessId id) {
    QFile file(QString("/proc/%1/stat").arg(id));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The state follows the bracketed name; a zombie has ended.
    return !status.isEmpty() && status.mid(status.lastIndexOf(')') + 2, 1) != "Z";
}

bool terminate_process(ProcessId id) {
    return ::kill(static_cast<pid_t>(id), SIGTERM) == 0;
}

bool kill_process(ProcessId id) {
    return ::kill(static_cast<pid_t>(id), SIGKILL) == 0;
}

std::optional<int> run_program(const QString& program, const QStringList& arguments, const QString& working_dir,
                               std::chrono::milliseconds limit) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(working_dir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) throw SystemError("无法启动 " + program + "（" + process.errorString() + "）");
    if (!process.waitForFinished(static_cast<int>(limit.count()))) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString call_trace() {
    void* frames[32];
    const int count = ::backtrace(frames, std::size(frames));
    const std::unique_ptr<char*, decltype(&std::free)> names(::backtrace_symbols(frames, count), &std::free);
    return names ? QStringList(names.get(), names.get() + count).join('\n') : QString();
}

}  // namespace vantelo::updater::os
