#include "support/update_package.h"

#include "base/error.h"
#include "base/path.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/process.h"

namespace vantelo::test {
namespace {

constexpr const char* WRITE_ZIP = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for name, source, mode in json.load(open(sys.argv[2], encoding="utf-8")):
        entry = zipfile.ZipInfo(name)
        entry.external_attr = mode << 16
        archive.writestr(entry, open(source, "rb").read(), zipfile.ZIP_DEFLATED, 1)
)";

void run(const QString& program, const QStringList& arguments) {
    const auto result = platform::run_process({.program = program, .arguments = arguments}, 900s);
    if (result.exit_code != 0) throw RuntimeError(result.err);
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

Json& UpdatePackage::patch(const QString& path, const QByteArray& old_content, const QByteArray& new_content) {
    const QString payload = "patches/" + path + ".bsdiff";
    add_raw(payload, make_patch(old_content, new_content));
    return manifest["files"].emplace_back(Json{{"path", path},
                                               {"mode", "bsdiff"},
                                               {"payload", payload},
                                               {"sha256", platform::sha256_hex(new_content).toUpper()},
                                               {"baseSha256", platform::sha256_hex(old_content)}});
}

void UpdatePackage::add_raw(const QString& name, const QByteArray& content, int mode) {
    entries_.push_back(Json::array({name, work_.write(QString::number(entries_.size()), content), mode}));
}

QString UpdatePackage::write(const QString& path) const {
    Json entries = entries_;
    entries.push_back(Json::array({"manifest.json", work_.write("manifest", dump_json(manifest)), 0100644}));
    platform::make_directories(parent_path(path));
    run("/usr/bin/python3", {"-c", WRITE_ZIP, path, work_.write("entries", dump_json(entries))});
    return path;
}

QByteArray make_patch(const QByteArray& old_content, const QByteArray& new_content) {
    const TempDir work;
    run("bsdiff", {work.write("old", old_content), work.write("new", new_content), work.path("patch")});
    return work.read("patch");
}

}  // namespace vantelo::test
