#include "support/update_package.h"

#include <zip.h>

#include "base/error.h"
#include "base/path.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/paths.h"

namespace vantelo::test {
namespace {

[[noreturn]] void fail(zip_t* archive) {
    const QString reason = zip_strerror(archive);
    zip_discard(archive);
    throw RuntimeError("无法写出更新包：" + reason);
}

}  // namespace

UpdatePackage::UpdatePackage(int base_code, int target_code) {
    manifest = {{"format", "tamor-delta-v1"},
                {"baseVersionCode", base_code},
                {"targetVersionCode", target_code},
                {"files", Json::array()}};
}

Json& UpdatePackage::replace(const QString& path, const QByteArray& content, bool executable) {
    add_raw("files/" + path, content, executable ? 0100755 : 0100644);
    return manifest["files"].emplace_back(Json{{"path", path}, {"sha256", platform::sha256_hex(content)}});
}

Json& UpdatePackage::patch(const QString& path, const QByteArray& old_content, const QByteArray& new_content,
                           const QByteArray& patch) {
    const QString payload = "patches/" + path + ".bsdiff";
    add_raw(payload, patch);
    return manifest["files"].emplace_back(Json{{"path", path},
                                               {"mode", "bsdiff"},
                                               {"payload", payload},
                                               {"sha256", platform::sha256_hex(new_content).toUpper()},
                                               {"baseSha256", platform::sha256_hex(old_content)}});
}

Json& UpdatePackage::patch(const QString& path, const QByteArray& old_content, const QByteArray& new_content) {
    return patch(path, old_content, new_content, make_patch(old_content, new_content));
}

void UpdatePackage::add_raw(const QString& name, const QByteArray& content, int mode) {
    entries_.push_back({name, work_.write(QString::number(entries_.size()), content), mode});
}

QString UpdatePackage::write(const QString& path) const {
    std::vector<Entry> entries = entries_;
    entries.push_back({"manifest.json", work_.write("manifest", dump_json(manifest)), 0100644});
    platform::make_directories(parent_path(path));
    platform::remove_file(path);

    int code = 0;
    zip_t* archive = zip_open(qUtf8Printable(path), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) throw RuntimeError(QString("无法写出更新包：libzip 错误 %1").arg(code));
    // libzip reads the files when the archive is closed.
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_file(archive, qUtf8Printable(entry.source), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            fail(archive);
        }
        if (zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 1) < 0 ||
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(entry.mode) << 16) < 0) {
            fail(archive);
        }
    }
    if (zip_close(archive) < 0) fail(archive);
    return path;
}

QByteArray make_patch(const QByteArray& old_content, const QByteArray& new_content) {
    const TempDir work;
    const auto result = platform::run_process(
        {.program = "bsdiff",
         .arguments = {work.write("old", old_content), work.write("new", new_content), work.path("patch")}},
        900s);
    if (result.exit_code != 0) throw RuntimeError(result.err);
    return work.read("patch");
}

QString bsdiff_fixture(const QString& name) {
    return build_path("tests/updater/patches/" + name);
}

}  // namespace vantelo::test
