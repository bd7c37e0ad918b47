#include "updater/manifest.h"

#include "updater/os.h"
#include "updater/report.h"
#include "updater/values.h"

namespace vantelo::updater {
namespace {

constexpr const char* DELTA_FORMAT = "tamor-delta-v1";
constexpr int ANY_BASE_VERSION = -1;

const QStringList PROTECTED_PREFIXES = {"账号文件夹/", "任务表格目录/"};
// In every folder.
const QStringList PROTECTED_FILE_NAMES = {"运行日志.txt",
                                          "config.json",
                                          "config.json.bak",
                                          "publish_records.db",
                                          "statistics_outbox.db",
                                          "statistics_outbox.db-shm",
                                          "statistics_outbox.db-wal",
                                          "violation_monitor.db"};
// The addresses of outside services that the operator may have set for this installation.
const QStringList PROTECTED_EXACT = {"assets/endpoints.json"};
const QStringList RUN_DATA_ENDINGS = {".db", ".log", ".db-wal", ".db-shm"};

// Windows takes "config.json." and "config.json::$DATA" for "config.json". This also catches ".." and drives.
bool is_unsafe_part(const QString& part) {
    return part.contains(':') || part.contains(QChar()) || part.endsWith('.') || part.endsWith(' ');
}

bool is_user_data(const QString& lowered) {
    return PROTECTED_FILE_NAMES.contains(lowered.section('/', -1)) || PROTECTED_EXACT.contains(lowered) ||
           ('/' + lowered).endsWith("/assets/brand.png") ||
           std::ranges::any_of(PROTECTED_PREFIXES, [&](const QString& prefix) { return lowered.startsWith(prefix); });
}

QString text_or(const Value& object, const char* key, const QString& fallback) {
    const QString text = text_of(field(object, key));
    return text.isEmpty() ? fallback : text;
}

FileEntry read_entry(const Value& entry) {
    FileEntry file{.path = safe_relative(text_of(field(entry, "path"))), .sha256 = text_of(field(entry, "sha256"))};
    const QString mode = text_or(entry, "mode", "replace");
    if (mode != "replace" && mode != "bsdiff") throw UpdateApplyError("不支持的差分操作：" + mode);
    file.is_patch = mode == "bsdiff";
    file.payload = safe_relative(text_or(entry, "payload", file.is_patch ? QString() : "files/" + file.path));
    if (file.is_patch) {
        file.base_path = safe_relative(text_or(entry, "basePath", file.path));
        file.base_sha256 = text_of(field(entry, "baseSha256"));
    }
    return file;
}

}  // namespace

QString safe_relative(const QString& value) {
    QStringList parts = QString(value).replace('\\', '/').split('/', Qt::SkipEmptyParts);
    parts.removeAll(".");
    if (parts.isEmpty() || std::ranges::any_of(parts, is_unsafe_part))
        throw UpdateApplyError("更新清单包含不安全路径：" + value);

    const QString relative = parts.join('/');
    const QString lowered = relative.toLower();
    if (is_user_data(lowered)) throw UpdateApplyError("更新清单试图覆盖用户数据：" + value);
    if (std::ranges::any_of(RUN_DATA_ENDINGS, [&](const QString& ending) { return lowered.endsWith(ending); })) {
        throw UpdateApplyError("更新清单试图覆盖运行数据：" + value);
    }
    return relative;
}

QString shown(const QString& relative) {
    return QString(relative).replace('/', '\\');
}

int manifest_target_version_code(const QByteArray& json) {
    const Value manifest = parse_value(json);
    if (!manifest.is_object()) throw UpdateApplyError("无法读取更新目标版本：manifest.json 不是有效的 JSON 对象");
    if (field(manifest, "format") != DELTA_FORMAT) throw UpdateApplyError("更新包清单格式不受支持。");
    const int code = whole_number(field(manifest, "targetVersionCode"), 0);
    if (code <= 0) throw UpdateApplyError("更新包缺少有效的目标版本号。");
    return code;
}

Manifest accept_manifest(const QByteArray& json, int current_code) {
    const Value document = parse_value(json);
    if (field(document, "format") != DELTA_FORMAT) throw UpdateApplyError("不是受支持的Tamor差分包。");
    const int base_code = whole_number(field(document, "baseVersionCode"), -2);
    if (base_code != ANY_BASE_VERSION && base_code != current_code)
        throw UpdateApplyError("差分包基础版本与当前软件不一致。");

    Manifest manifest;
    for (const Value& entry : field(document, "files")) manifest.files.push_back(read_entry(entry));
    for (const Value& path : field(document, "delete")) manifest.deletions.append(safe_relative(text_of(path)));
    manifest.launch_path = safe_relative(text_or(document, "launchPath", os::executable_name("Vantelo")));
    return manifest;
}

}  // namespace vantelo::updater
