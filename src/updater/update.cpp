#include "updater/update.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

#include "updater/identity.h"
#include "updater/package.h"
#include "updater/processes.h"
#include "updater/staging.h"
#include "updater/transaction.h"

namespace vantelo::updater {
namespace {

class Update {
public:
    Update(const UpdateOptions& options, const ProgressCallback& progress)
        : options_(options),
          progress_(progress),
          identity_(snapshot_user_identity(options.install_dir)),
          staging_(options.install_dir),
          transaction_(options.install_dir, options.retry_time) {}

    QString apply_update(int target_code) {
        const Manifest manifest = stage();
        stop_old_processes();
        try {
            install(manifest);
            const QString program = find_program(manifest);
            prove(program, target_code);
            return program;
        } catch (const std::exception& error) {
            roll_back(error);
            throw;
        }
    }

private:
    QString installed(const QString& relative) const { return options_.install_dir + '/' + relative; }

    Manifest stage() {
        report_progress(progress_, 12, "正在读取差分更新包…");
        safe_extract(options_.package, staging_.folder(), options_.retry_time);
        report_progress(progress_, 20, "正在校验更新清单…");
        const Manifest manifest =
            accept_manifest(read_file(staging_.folder() + "/manifest.json"), options_.current_code);
        for (const FileEntry& file : manifest.files) {
            refuse_detour(file.path);
            // A patch reads its base from the installation: through a link it would read, and ship, a file elsewhere.
            if (!file.base_path.isEmpty()) refuse_detour(file.base_path);
        }
        for (const QString& relative : manifest.deletions) refuse_detour(relative);
        staging_.build(manifest.files, progress_);
        return manifest;
    }

    // A link inside the installation could lead a harmless path to user data, or out of the installation.
    void refuse_detour(const QString& relative) const {
        const QString place = resolved(installed(relative));
        if (!is_inside(place, options_.install_dir)) throw UpdateApplyError("更新清单包含不安全路径：" + relative);
        safe_relative(place.mid(options_.install_dir.size()));
    }

    void stop_old_processes() {
        const auto stopped = terminate_install_processes(options_.install_dir, {os::parent_process_id()});
        if (stopped.empty()) return;
        report_progress(progress_, 71, QString("已关闭 %1 个仍占用旧版文件的后台进程…").arg(stopped.size()));
    }

    void install(const Manifest& manifest) {
        const int count = static_cast<int>(manifest.files.size());
        QSet<QString> replaced;
        for (int index = 0; index < count; ++index) {
            const QString& relative = manifest.files[index].path;
            report_progress(progress_, 72 + 18 * (index + 1) / count, "正在备份并替换：" + shown(relative));
            // A path that is listed twice has one staged file, that of its last entry.
            if (replaced.contains(relative)) continue;
            replaced.insert(relative);
            try {
                transaction_.replace(relative, staging_.staged(relative));
            } catch (const SystemError& error) {
                throw failure_of("替换更新文件失败", shown(relative), error);
            }
        }
        for (const QString& relative : manifest.deletions) transaction_.remove(relative);
    }

    QString find_program(const Manifest& manifest) const {
        const QString program = installed(manifest.launch_path);
        if (!QFileInfo(program).isFile()) throw UpdateApplyError("更新完成后未找到主程序。");
        if (!QFileInfo(program).isExecutable()) {
            QFile::setPermissions(program, mode_of(program) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        }
        return program;
    }

    void prove(const QString& program, int target_code) {
        report_progress(progress_, 92, "更新文件校验完成…");
        report_progress(progress_, 94, "正在使用真实用户数据执行新版启动检测…");
        new_build_ran_ = true;
        validate_updated_application(program, options_.install_dir, target_code, options_.health_check_limit);
        assert_user_identity_preserved(identity_);
        report_progress(progress_, 97, "新版启动检测通过…");
    }

    // Throws a corrected text when it cannot put everything back.
    void roll_back(const std::exception& cause) {
        QStringList unrestored = transaction_.roll_back();
        try {
            // The new build may have saved the document in a form that the old one refuses.
            if (new_build_ran_) restore_identity_config(identity_, options_.retry_time);
        } catch (const SystemError&) {
            unrestored.append(shown("assets/config.json"));
            keep_document_in_backup();
        }
        if (unrestored.isEmpty()) return;
        const QString finding = QString(cause.what()).remove(QRegularExpression("(，已(自动)?恢复.*)?。?$"));
        throw UpdateApplyError(finding + "；以下文件未能恢复：" + unrestored.join("、") + "。原文件的备份位于：" +
                               QDir::toNativeSeparators(transaction_.backup_dir()));
    }

    void keep_document_in_backup() const {
        try {
            write_file(transaction_.backup_dir() + "/assets/config.json", *identity_.bytes);
        } catch (const SystemError&) {
            // The message names the document either way.
        }
    }

    const UpdateOptions& options_;
    const ProgressCallback& progress_;
    const IdentitySnapshot identity_;
    const Staging staging_;
    FileTransaction transaction_;
    bool new_build_ran_ = false;
};

void cleanup_successful_update(const QString& install_dir) {
    // The package lies in "update_cache". So does this program, which Windows keeps until the next start.
    for (const char* folder : {"assets/update_cache", "assets/update_backup", "assets/.update_work", ".tmu", ".tmb"}) {
        const QString path = install_dir + '/' + folder;
        if (!QFileInfo(path).isSymLink()) QDir(path).removeRecursively();
    }
}

}  // namespace

std::optional<UpdateOptions> parse_options(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOptions({{"package", "", "path"},
                       {"install-dir", "", "path"},
                       {"parent-pid", "", "id", "0"},
                       {"current-code", "", "code"}});
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) return std::nullopt;

    bool has_parent = false;
    bool has_code = false;
    const UpdateOptions options{.package = parser.value("package"),
                                .install_dir = resolved(parser.value("install-dir")),
                                .parent_pid = parser.value("parent-pid").toLongLong(&has_parent),
                                .current_code = parser.value("current-code").toInt(&has_code)};
    if (!has_parent || !has_code || options.package.isEmpty() || parser.value("install-dir").isEmpty())
        return std::nullopt;
    return options;
}

QString run_update(const UpdateOptions& options, const ProgressCallback& progress) {
    wait_for_parent(options.parent_pid, options.parent_limit, progress);
    const int target_code = package_target_version_code(options.package);
    const QString program = Update(options, progress).apply_update(target_code);
    report_progress(progress, 98, "正在清理更新缓存和旧版本备份…");
    cleanup_successful_update(options.install_dir);
    return program;
}

}  // namespace vantelo::updater
