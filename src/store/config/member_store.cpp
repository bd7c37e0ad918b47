#include "store/config/member_store.h"

#include "base/error.h"
#include "base/random.h"
#include "store/config/json_edits.h"
#include "store/protected_secret.h"

namespace vantelo {
namespace {

bool is_web_address(const QString& address) {
    return address.startsWith("http://", Qt::CaseInsensitive) || address.startsWith("https://", Qt::CaseInsensitive);
}

// A token that another user or machine protected is as good as none: the installation binds itself again.
QString readable_token(const Json& binding) {
    try {
        return unprotect_local_secret(trimmed_text(binding, "token_secret"));
    } catch (const RuntimeError&) {
        return {};
    }
}

Json binding_of(const StatisticsSyncConfig& config) {
    return {{"base_url", trim_right(trim(config.base_url), "/")},  {"installation_id", trim(config.installation_id)},
            {"member_binding_id", trim(config.member_binding_id)}, {"data_identity_id", trim(config.data_identity_id)},
            {"token_secret", protect_local_secret(config.token)},  {"token_expires_at", trim(config.token_expires_at)},
            {"token_version", std::max(config.token_version, 0)}};
}

}  // namespace

MemberAuth MemberStore::member_auth() const {
    const auto lock = locked();
    const Json& record = section("member_auth");
    return {trimmed_text(record, "username"), trimmed_text(record, "user_id"), trimmed_text(record, "oemName"),
            trimmed_text(record, "oemUrl")};
}

void MemberStore::set_member_auth(const MemberAuth& member) {
    const auto lock = locked();
    section("member_auth")
        .update({{"username", trim(member.username)},
                 {"user_id", trim(member.user_id)},
                 {"oemName", trim(member.oem_name)},
                 {"oemUrl", trim(member.oem_url)}});
    save_change();
}

void MemberStore::set_statistics_enabled(bool enabled) {
    const auto lock = locked();
    section("statistics_sync")["enabled"] = enabled;
    save_change();
}

QString MemberStore::statistics_machine_code() {
    const auto lock = locked();
    Json& statistics = section("statistics_sync");
    if (trimmed_text(statistics, "machine_code").isEmpty()) {
        statistics["machine_code"] = random_hex_id();
        save_change();
    }
    return trimmed_text(statistics, "machine_code");
}

std::optional<OemWebsite> MemberStore::cached_oem_website(const QString& username) const {
    const auto lock = locked();
    const QString key = trim(username).toLower();
    const Json& site = member(member(section("oem_website_cache"), "by_username"), key);
    if (key.isEmpty() || !site.is_object()) return std::nullopt;
    return OemWebsite{trimmed_text(site, "oemName"), trimmed_text(site, "oemUrl"),
                      to_number(member(site, "verified_at")).value_or(0)};
}

StatisticsSyncConfig MemberStore::statistics_sync_config(bool reveal_token, const QString& source_member_id) const {
    const auto lock = locked();
    const Json& statistics = section("statistics_sync");
    const QString owner = first_non_empty(
        {trim(source_member_id), member_auth().user_id, trimmed_text(statistics, "active_source_member_id")});
    const Json& binding = member(member(statistics, "bindings"), owner);
    return {.enabled = to_bool(member(statistics, "enabled"), true),
            .source_member_id = owner,
            .base_url = trimmed_text(binding, "base_url"),
            .installation_id = trimmed_text(binding, "installation_id"),
            .member_binding_id = trimmed_text(binding, "member_binding_id"),
            .data_identity_id = trimmed_text(binding, "data_identity_id"),
            .token = reveal_token ? readable_token(binding) : QString(),
            .token_expires_at = trimmed_text(binding, "token_expires_at"),
            .token_version = to_int(member(binding, "token_version")),
            .client_installation_id = trimmed_text(statistics, "installation_id")};
}

StatisticsSyncConfig MemberStore::set_statistics_sync_config(const StatisticsSyncConfig& config) {
    const QString owner = trim(config.source_member_id);
    const QString address = trim(config.base_url);
    if (owner.isEmpty()) throw ValueError("统计绑定缺少 www 会员身份");
    if (!address.isEmpty() && !is_web_address(address)) throw ValueError("数据接口地址必须使用 HTTP 或 HTTPS。");
    Json binding = binding_of(config);

    const auto lock = locked();
    Json& statistics = section("statistics_sync");
    statistics["enabled"] = config.enabled;
    statistics["active_source_member_id"] = owner;
    entry(statistics["bindings"], owner) = std::move(binding);
    save_change();
    return statistics_sync_config(false, owner);
}

}  // namespace vantelo
