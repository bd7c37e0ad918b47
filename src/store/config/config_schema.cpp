#include "store/config/config_schema.h"

#include "base/error.h"
#include "base/text.h"
#include "store/captions/ai_providers.h"
#include "store/config/account_rows.h"
#include "store/config/json_edits.h"
#include "store/config/settings_store.h"
#include "store/names.h"
#include "store/proxy_endpoint.h"

namespace vantelo {
namespace {

void reset_mistyped_sections(Json& document) {
    const Json defaults = default_config();
    for (const auto& [name, fallback] : defaults.items()) {
        if (document[name].type() != fallback.type()) document[name] = fallback;
    }
}

void repair_proxies(Json& rows) {
    remove_elements(rows, [](const Json& row) { return !row.is_object(); });
    for (Json& row : rows) {
        row.update(proxy_from_mapping(row).to_json());
        row.erase("id");
    }
}

void repair_accounts(Json& rows) {
    rows = deduplicate_account_rows(rows);
    int position = 0;
    for (Json& row : rows) {
        set_memberships(row, memberships_of(row));
        row["remark"] = to_text(member(row, "remark"));
        row["sort_order"] = to_int(member(row, "sort_order"), position++);
    }
    sort_account_rows(rows);
}

// Before groups had proxies, each account had its own; a group whose accounts agree takes theirs over.
void repair_group_networks(Json& document) {
    Json& bindings = document["group_proxy_bindings"];
    Json& switches = document["group_proxy_enabled"];
    for (const QString& group : distinct_names(QStringList{DEFAULT_GROUP} + to_texts(document["groups"]))) {
        const std::string key = group.toStdString();
        if (!bindings.contains(key)) {
            if (const auto shared = shared_proxy_id(document["accounts"], group)) bindings[key] = *shared;
        }
        if (!switches.contains(key)) switches[key] = !to_text(member(bindings, group)).isEmpty();
    }
}

void repair_settings(Json& settings) {
    const int workers = to_int(member(settings, "max_workers"), MAX_WORKERS_LIMIT);
    settings["max_workers"] = std::clamp(workers, 1, MAX_WORKERS_LIMIT);
    settings.emplace("proxy_service_enabled", true);

    Json& ai = object_under(settings, "ai_copywriting");
    const AiProviderPreset* preset = find_ai_provider(to_text(member(ai, "provider")));
    ai["provider"] = (preset ? *preset : AI_PROVIDER_PRESETS.front()).key;
    object_under(ai, "providers");
}

// Older versions kept one binding at the top of the section. The client id stays there, and is copied.
Json take_flat_binding(Json& statistics) {
    Json binding = Json::object();
    for (const std::string key : {"base_url", "installation_id", "member_binding_id", "data_identity_id",
                                  "token_secret", "token_expires_at", "token_version"}) {
        if (has_value(member(statistics, key))) binding[key] = statistics[key];
        if (key != "installation_id") statistics.erase(key);
    }
    return binding;
}

void repair_statistics(Json& statistics, const QString& member_id) {
    statistics.emplace("enabled", true);
    if (trimmed_text(statistics, "installation_id").isEmpty())
        statistics["installation_id"] = "inst_" + random_hex_id();

    Json flat = take_flat_binding(statistics);
    const QString owner = first_non_empty({member_id, "__legacy_unassigned__"});
    object_under(statistics, "bindings").emplace(owner.toStdString(), std::move(flat));

    const QString active = first_non_empty({member_id, to_text(member(statistics, "active_source_member_id"))});
    const bool bound = statistics["bindings"].contains(active.toStdString());
    statistics["active_source_member_id"] = bound ? active : QString();
}

}  // namespace

Json default_config() {
    const Json object = Json::object();
    const Json list = Json::array();
    return {
        {"schema_version", CONFIG_SCHEMA_VERSION},
        {"accounts", list},
        {"proxy_profiles", list},
        {"groups", QStringList{DEFAULT_GROUP}},
        {"group_proxy_bindings", object},
        {"group_proxy_enabled", object},
        {"settings",
         {{"max_workers", MAX_WORKERS_LIMIT},
          {"headless", true},
          {"proxy_service_enabled", true},
          {"proxy_service_url", DEFAULT_PROXY_SERVICE_URL},
          {"managed_proxy_username", MANAGED_PROXY_USERNAME},
          {"ai_copywriting", {{"provider", AI_PROVIDER_PRESETS.front().key}, {"providers", object}}}}},
        {"task_progress", object},
        {"task_record_floors", object},
        {"task_daily_counts", object},
        {"task_errors", object},
        {"task_batches", object},
        {"member_auth", object},
        {"statistics_sync",
         {{"enabled", true}, {"installation_id", ""}, {"active_source_member_id", ""}, {"bindings", object}}},
        {"oem_website_cache", {{"last_username", ""}, {"by_username", object}}},
        {"violation_settings", object},
        {"poi_library", list},
    };
}

void require_supported_config(const Json& document) {
    if (!document.is_object()) throw RuntimeError("账号配置根节点必须是对象。");
    if (to_int(member(document, "schema_version")) > CONFIG_SCHEMA_VERSION) {
        throw RuntimeError("账号数据由更高版本的软件创建，当前版本不能安全读取。");
    }
}

void repair_config(Json& document) {
    reset_mistyped_sections(document);
    document["schema_version"] = CONFIG_SCHEMA_VERSION;
    repair_proxies(document["proxy_profiles"]);
    repair_accounts(document["accounts"]);
    repair_group_networks(document);
    repair_settings(document["settings"]);
    repair_statistics(document["statistics_sync"], trimmed_text(document["member_auth"], "user_id"));
}

}  // namespace vantelo
