#include "updater/identity.h"

#include <QFileInfo>
#include <map>

#include "updater/os.h"
#include "updater/report.h"
#include "updater/values.h"

namespace vantelo::updater {
namespace {

constexpr const char* IDENTITY_FIELDS[] = {"name",     "profile_dir",   "port",
                                           "proxy_id", "cookie_secret", "migration_source_profile"};
constexpr const char* BINDING_FIELDS[] = {"base_url", "installation_id", "member_binding_id", "data_identity_id",
                                          "token_secret"};

[[noreturn]] void refuse(const QString& finding) {
    throw UpdateApplyError(finding + "，已恢复升级前账号数据。");
}

std::optional<QByteArray> try_read(const QString& path) {
    try {
        return read_file(path);
    } catch (const SystemError&) {
        return std::nullopt;
    }
}

QString profile_key(const Value& account) {
    return text_of(field(account, "profile_dir")).trimmed().toCaseFolded();
}

bool accounts_survived(const Value& before, const Value& after) {
    std::map<QString, const Value*> by_profile;
    for (const Value& account : field(after, "accounts")) by_profile[profile_key(account)] = &account;
    by_profile.erase(QString());

    return std::ranges::all_of(field(before, "accounts"), [&](const Value& account) {
        if (!account.is_object()) return true;
        const auto partner = by_profile.find(profile_key(account));
        return partner != by_profile.end() && std::ranges::all_of(IDENTITY_FIELDS, [&](const char* key) {
                   return field(account, key) == field(*partner->second, key);
               });
    });
}

bool is_filled(const Value& value) {
    return !value.is_null() && value != "";
}

// By owner. Older documents hold one binding's fields in the section itself.
Value bindings_of(const Value& document) {
    const Value& section = field(document, "statistics_sync");
    if (field(section, "bindings").is_object()) return field(section, "bindings");
    Value bindings = Value::object();
    if (std::ranges::any_of(BINDING_FIELDS, [&](const char* key) { return is_filled(field(section, key)); })) {
        const QString owner = text_of(field(field(document, "member_auth"), "user_id"));
        bindings[owner.isEmpty() ? "__legacy_unassigned__" : owner.toStdString()] = section;
    }
    return bindings;
}

bool bindings_survived(const Value& before, const Value& after) {
    const auto id_of = [](const Value& document) {
        return text_of(field(field(document, "statistics_sync"), "installation_id"));
    };
    if (!id_of(before).isEmpty() && id_of(before) != id_of(after)) return false;

    const Value old_bindings = bindings_of(before);
    const Value new_bindings = bindings_of(after);
    for (const auto& [owner, binding] : old_bindings.items()) {
        if (!binding.is_object()) continue;
        const Value& partner = field(new_bindings, owner);
        if (!partner.is_object()) return false;
        for (const char* key : BINDING_FIELDS) {
            if (is_filled(field(binding, key)) && field(binding, key) != field(partner, key)) return false;
        }
    }
    return true;
}

}  // namespace

IdentitySnapshot snapshot_user_identity(const QString& install_dir) {
    IdentitySnapshot snapshot{install_dir + "/assets/config.json"};
    if (QFileInfo(snapshot.path).isFile()) {
        snapshot.bytes = read_file(snapshot.path);
        snapshot.permissions = mode_of(snapshot.path);
    }
    return snapshot;
}

void assert_user_identity_preserved(const IdentitySnapshot& snapshot) {
    if (!snapshot.bytes) return;
    const auto current = try_read(snapshot.path);
    if (!current) refuse("升级后的账号配置不可读取");

    const Value before = parse_value(*snapshot.bytes);
    if (!before.is_object()) {
        if (current != snapshot.bytes) refuse("升级试图改写原账号配置");
        return;
    }
    const Value after = parse_value(*current);
    if (after.is_discarded()) refuse("升级后的账号配置不可读取");
    if (!after.is_object()) refuse("升级后的账号配置结构无效");
    if (!accounts_survived(before, after)) refuse("升级检测到账号 Profile、端口、代理或本机加密 CK 被改动");
    if (!bindings_survived(before, after)) refuse("升级检测到数据中心安装标识、会员绑定或加密上传凭证被改动");
}

void restore_identity_config(const IdentitySnapshot& snapshot, Milliseconds retry_time) {
    if (!snapshot.bytes || try_read(snapshot.path) == snapshot.bytes) return;
    const QString temporary = QFileInfo(snapshot.path).path() + "/config.identity-restore.tmp";
    OutputFile output(temporary);
    output.write(snapshot.bytes->constData(), snapshot.bytes->size());
    os::flush_to_disk(output.file());
    output.finish();
    QFile::setPermissions(temporary, snapshot.permissions);
    replace_with_retry(temporary, snapshot.path, retry_time);
}

}  // namespace vantelo::updater
