#include "shell/update/package_check.h"

#include <zip.h>
#include <QDir>

#include "base/path.h"
#include "base/text.h"
#include "platform/digest.h"
#include "shell/update/update_config.h"

namespace vantelo::shell {
namespace {

constexpr int ANY_BASE_VERSION = -1;
constexpr zip_uint64_t MAX_MANIFEST_SIZE = 64 << 20;

[[noreturn]] void fail(const QString& reason) {
    throw UpdateError("更新包预检失败：" + reason);
}

Json read_manifest(const QString& package) {
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(qUtf8Printable(package), ZIP_RDONLY, nullptr),
                                                                 &zip_discard);
    if (!archive) fail("文件不是有效的 zip 压缩包。");
    zip_stat_t entry;
    if (zip_stat(archive.get(), "manifest.json", 0, &entry) != 0) fail("更新包中没有 manifest.json。");
    if (entry.size > MAX_MANIFEST_SIZE) fail("manifest.json 过大。");

    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), entry.index, 0),
                                                                  &zip_fclose);
    QByteArray bytes(static_cast<int>(entry.size), '\0');
    if (!file || zip_fread(file.get(), bytes.data(), entry.size) != bytes.size()) fail("manifest.json 无法读取。");
    try {
        return parse_json(bytes);
    } catch (const ValueError& error) {
        fail(error.message());
    }
}

bool base_is_installed(const Json& entry, const QString& install_dir, const StopToken& stop) {
    const QString relative =
        first_non_empty({to_text(member(entry, "basePath")), to_text(member(entry, "path"))}).replace('\\', '/');
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.split('/').contains("..")) return false;
    const QString base = join_path(install_dir, relative);
    const QString expected = trim(to_text(member(entry, "baseSha256"))).toLower();
    return QFileInfo(base).isFile() && (expected.isEmpty() || platform::sha256_of_file(base, stop) == expected);
}

}  // namespace

bool package_matches_installation(const QString& package, const QString& install_dir, int installed_code,
                                  const StopToken& stop) {
    const Json manifest = read_manifest(package);
    if (member(manifest, "format") != "tamor-delta-v1") fail("清单格式不受支持。");
    const int base_code = to_int(member(manifest, "baseVersionCode"), -2);
    if (base_code == ANY_BASE_VERSION) return true;
    return base_code == installed_code &&
           std::ranges::all_of(as_array(member(manifest, "files")), [&](const Json& entry) {
               return member(entry, "mode") != "bsdiff" || base_is_installed(entry, install_dir, stop);
           });
}

}  // namespace vantelo::shell
