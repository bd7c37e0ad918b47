#include "platform/system.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <malloc.h>
#include <openssl/rand.h>
#include <QFileInfo>
#include <QTextCodec>
#include <clocale>
#include <csignal>

#include "base/path.h"
#include "base/text.h"
#include "platform/posix/support.h"
#include "platform/process.h"

namespace vantelo::platform {

void prepare_process() {
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    std::signal(SIGPIPE, SIG_IGN);
}

QString executable_name(const QString& stem) {
    return stem;
}

QString current_executable() {
    return posix::read_proc_link("self/exe");
}

QStringList current_arguments() {
    return posix::split_arguments(posix::read_proc("self/cmdline"));
}

QString environment_variable(const QString& name) {
    return QString::fromUtf8(qgetenv(qUtf8Printable(name)));
}

void set_environment_variable(const QString& name, const QString& value) {
    qputenv(qUtf8Printable(name), value.toUtf8());
}

QByteArray line_ending() {
    return "\n";
}

void run_without_display() {
    set_environment_variable("QT_QPA_PLATFORM", "offscreen");
}

bool running_as_root() {
    return ::geteuid() == 0;
}

QMap<QString, QString> utf8_locale_environment() {
    // The locale that the environment chooses, as a child would set it up; one that is not installed is none.
    const locale_t chosen = ::newlocale(LC_CTYPE_MASK, "", nullptr);
    const bool utf8 = chosen && qstrcmp(::nl_langinfo_l(CODESET, chosen), "UTF-8") == 0;
    if (chosen) ::freelocale(chosen);
    if (utf8) return {};
    // LC_ALL outranks LC_CTYPE. Without it only the character set changes, and the language stays the user's.
    return {{qEnvironmentVariableIsEmpty("LC_ALL") ? "LC_CTYPE" : "LC_ALL", "C.UTF-8"}};
}

MemoryReading physical_memory() {
    const QByteArrayList words = posix::read_proc("meminfo").simplified().split(' ');
    const auto bytes = [&](const char* label) {
        const int index = words.indexOf(label);
        if (index < 0) throw IoError("无法读取系统内存信息。");
        return words.value(index + 1).toLongLong() * 1024;
    };
    return {.total_bytes = bytes("MemTotal:"), .available_bytes = bytes("MemAvailable:")};
}

CpuTimes cpu_times() {
    // "cpu user nice system idle iowait irq softirq steal"
    const QByteArrayList words = posix::read_proc("stat").split('\n').first().simplified().split(' ');
    if (words.size() < 9) throw IoError("无法读取系统 CPU 信息。");
    double total = 0;
    for (int index = 1; index <= 8; ++index) total += words[index].toDouble();
    return {.busy = total - words[4].toDouble() - words[5].toDouble(), .total = total};
}

void trim_memory() {
    ::malloc_trim(0);
}

QByteArray random_bytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) throw IoError("系统无法提供随机数。");
    return bytes;
}

void open_with_shell(const QString& target) {
    const bool is_address = target.contains("://");
    if (!is_address && !QFileInfo::exists(target)) posix::throw_errno("无法打开", target, ENOENT);
    // An absolute path cannot be taken for an option.
    const QString argument = is_address ? target : QFileInfo(target).absoluteFilePath();
    Process::start({.program = "xdg-open", .arguments = {argument}, .detached = true});
}

QString describe_stack(const Stack& stack) {
    QString text;
    for (void* address : stack) {
        Dl_info place{};
        ::dladdr(address, &place);
        const quintptr offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(place.dli_fbase);
        text += fmt("  {} ({}+0x{})\n", place.dli_sname ? demangle(place.dli_sname) : "??", file_name(place.dli_fname),
                    QString::number(offset, 16));
    }
    return text;
}

}  // namespace vantelo::platform
