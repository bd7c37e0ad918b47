#include "updater/staging.h"

#include <QDir>

#include "updater/bsdiff.h"
#include "updater/files.h"
#include "updater/os.h"

namespace vantelo::updater {
namespace {

// Short, so that the paths of a large package stay within Windows' limit.
QString staging_root(const QString& install_dir) {
    return install_dir + "/.tmu";
}

QString folder_template(const QString& install_dir) {
    make_folder(staging_root(install_dir));
    return staging_root(install_dir) + "/u_XXXXXX";
}

bool has_digest(const QString& path, const QString& sha256) {
    return sha256_file(path) == sha256.toLower();
}

}  // namespace

Staging::Staging(const QString& install_dir) : install_dir_(install_dir), folder_(folder_template(install_dir)) {
    if (!folder_.isValid()) throw SystemError("无法创建更新的临时文件夹（" + folder_.errorString() + "）");
}

Staging::~Staging() {
    folder_.remove();
    QDir().rmdir(staging_root(install_dir_));
}

void Staging::build(const std::vector<FileEntry>& files, const ProgressCallback& progress) const {
    const int count = static_cast<int>(files.size());
    for (int index = 0; index < count; ++index) {
        report_progress(progress, 25 + 45 * (index + 1) / count, "正在生成更新文件：" + shown(files[index].path));
        try {
            build_file(files[index]);
        } catch (const UpdateApplyError&) {
            throw;
        } catch (const std::exception& error) {
            throw failure_of("生成更新文件失败", shown(files[index].path), error);
        }
    }
}

void Staging::build_file(const FileEntry& file) const {
    if (file.is_patch) {
        patch_file(file);
    } else {
        copy_file(folder_.filePath(file.payload), staged(file.path));
    }
    if (!has_digest(staged(file.path), file.sha256)) throw UpdateApplyError("更新后文件校验失败：" + shown(file.path));
}

void Staging::patch_file(const FileEntry& file) const {
    const QString base = install_dir_ + '/' + file.base_path;
    if (!QFileInfo(base).isFile()) throw UpdateApplyError("缺少二进制差分基础文件：" + shown(file.base_path));
    if (!file.base_sha256.isEmpty() && !has_digest(base, file.base_sha256)) {
        throw UpdateApplyError("基础文件校验失败：" + shown(file.base_path));
    }
    apply_bsdiff(base, folder_.filePath(file.payload), staged(file.path));
    QFile result(staged(file.path));
    if (result.open(QIODevice::Append)) os::flush_to_disk(result);
    result.setPermissions(mode_of(base));
}

}  // namespace vantelo::updater
