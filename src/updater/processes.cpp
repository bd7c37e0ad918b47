#include "updater/processes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <thread>

#include "updater/values.h"

namespace vantelo::updater {
namespace {

constexpr Milliseconds TERMINATE_LIMIT = 8s;

// Returns those that still run.
std::vector<os::ProcessId> wait_for(std::vector<os::ProcessId> ids, Milliseconds limit, Milliseconds interval) {
    for (const QDeadlineTimer deadline(limit);; std::this_thread::sleep_for(interval)) {
        std::erase_if(ids, [](os::ProcessId id) { return !os::process_running(id); });
        if (ids.empty() || deadline.hasExpired()) return ids;
    }
}

[[noreturn]] void reject_build(const QString& finding) {
    throw UpdateApplyError(finding + "，已自动恢复旧版程序文件。");
}

void prepare(QProcess& process, const QString& program, const QString& install_dir) {
    process.setProgram(program);
    process.setWorkingDirectory(install_dir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

}  // namespace

void wait_for_parent(os::ProcessId id, Milliseconds limit, const ProgressCallback& progress) {
    if (id <= 0) return;
    report_progress(progress, 5, "正在等待主程序安全退出…");
    if (!wait_for({id}, limit, 250ms).empty()) throw UpdateApplyError("等待主程序退出超时。");
}

std::vector<os::ProcessId> terminate_install_processes(const QString& install_dir,
                                                       const std::set<os::ProcessId>& protected_ids) {
    const auto belongs = [&](const QString& path) { return !path.isEmpty() && is_inside(resolved(path), install_dir); };
    std::vector<os::ProcessId> asked;
    for (const auto& [id, executable, working_dir] : os::list_processes()) {
        if (id == QCoreApplication::applicationPid() || protected_ids.contains(id)) continue;
        if ((belongs(executable) || belongs(working_dir)) && os::terminate_process(id)) asked.push_back(id);
    }
    for (const os::ProcessId id : wait_for(asked, TERMINATE_LIMIT, 200ms)) os::kill_process(id);
    return asked;
}

void validate_updated_application(const QString& launch_path, const QString& install_dir, int expected_code,
                                  Milliseconds limit) {
    const QString marker = install_dir + "/assets/update_health.json";
    remove_file(marker);

    const std::optional<int> exit_code =
        os::run_program(launch_path, {"--internal-update-health-check", marker}, install_dir, limit);
    if (!exit_code) reject_build("新版启动检测超时");
    if (*exit_code != 0 || !QFile::exists(marker)) reject_build("新版无法读取现有用户数据");

    const Value result = parse_value(read_file(marker));
    if (!result.is_object()) reject_build("新版启动检测结果无效");
    if (field(result, "status") != "ok" || whole_number(field(result, "versionCode"), 0) != expected_code)
        reject_build("新版启动检测版本不一致");
    QFile::remove(marker);
}

void launch_application(const QString& path, const QString& install_dir) {
    QProcess program;
    prepare(program, path, install_dir);
    if (!program.startDetached()) throw SystemError("无法启动 " + path);
}

}  // namespace vantelo::updater
