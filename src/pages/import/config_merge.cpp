#include "pages/import/config_merge.h"

#include <QDir>

#include "base/text.h"
#include "platform/files.h"
#include "publishing/cloud/cloud_cache.h"
#include "store/config/account_rows.h"
#include "store/config/config_schema.h"
#include "store/config/json_edits.h"
#include "store/names.h"

namespace vantelo::pages {
namespace {

constexpr const char* BINDINGS = "group_proxy_bindings";
constexpr const char* SWITCHES = "group_proxy_enabled";

// With every known section in its present form.
Json repaired(const Json& document) {
    Json complete = default_config();
    complete.update(document);
    repair_config(complete);
    return complete;
}

void add_missing_keys(Json& target, const Json& source) {
    for (const auto& [key, value] : source.items()) target.emplace(key, Json(value));
}

// Gives the source's references the ids of the proxies that are already here.
void merge_proxies(Json& merged, Json& source, Json& accounts) {
    const auto address = [](const Json& proxy) {
        return name_key(trimmed_text(proxy, "host")) + ':' + trimmed_text(proxy, "port");
    };
    for (const Json& proxy : member(source, "proxy_profiles")) {
        const Json* known =
            find_element(merged["proxy_profiles"], [&](const Json& other) { return address(other) == address(proxy); });
        if (!known) {
            merged["proxy_profiles"].push_back(proxy);
            continue;
        }
        const auto repoint = [&](Json& id) {
            if (id == proxy["proxy_id"]) id = (*known)["proxy_id"];
        };
        std::ranges::for_each(source[BINDINGS], repoint);
        for (Json& account : accounts) {
            if (account.contains("proxy_id")) repoint(account["proxy_id"]);
        }
    }
}

// The proxy id that the account's browser would use; empty for a direct connection.
QString network_of(const Json& account, const Json& document) {
    const QString group = memberships_of(account).first();
    if (!has_entry(member(document, BINDINGS), group)) return trimmed_text(account, "proxy_id");
    return is_truthy(member(member(document, SWITCHES), group)) ? to_text(member(member(document, BINDINGS), group))
                                                                : QString();
}

// A group that has no accounts here yet takes the network that it had.
void merge_groups(Json& merged, const Json& source, const Json& accounts) {
    QStringList occupied;
    for (const Json& account : member(merged, "accounts")) occupied += memberships_of(account);
    QStringList arriving = to_texts(member(source, "groups"));
    for (const Json& account : accounts) arriving += memberships_of(account);

    for (const QString& group : distinct_names(arriving)) {
        if (occupied.contains(group)) continue;
        for (const char* section : {BINDINGS, SWITCHES}) {
            remove_entry(merged[section], group);
            if (has_entry(member(source, section), group))
                entry(merged[section], group) = member(member(source, section), group);
        }
    }
    merged["groups"] = distinct_names(QStringList{DEFAULT_GROUP} + arriving + to_texts(merged["groups"]));
}

void merge_accounts(Json& rows, const Json& accounts) {
    for (const Json& account : accounts) {
        const QString origin = platform::path_key(trimmed_text(account, "migration_source_profile"));
        const QString profile = platform::path_key(trimmed_text(account, "profile_dir"));
        const auto is_its_earlier_row = [&](const Json& row) {
            if (!has_profile_folder(row))
                return name_key(trimmed_text(row, "name")) == name_key(trimmed_text(account, "name"));
            const QString folder = platform::path_key(trimmed_text(row, "profile_dir"));
            return folder == origin || folder == profile;
        };
        remove_elements(rows, is_its_earlier_row);
        rows.push_back(account);
    }
}

// A task record of another installation names that installation's paths, or whatever its writer chose: a cloud video's
// cache file is named anew in this cache, the material folder that deletions are judged by stays only where it is a
// real folder of materials, and deleting after publishing waits until the operator turns it on again.
void adopt_task_settings(Json& settings, const QString& root) {
    if (!settings.is_object()) return;
    for (Json& item : settings["cloud_items"]) {
        if (!item.is_object()) continue;
        item["cache_path"] =
            publishing::cloud_cache_path(root, trimmed_text(item, "task_id"), to_int(member(item, "detail_index")),
                                         trimmed_text(item, "remote_url"));
    }
    const QString folder = trimmed_text(settings, "source_folder");
    if (!folder.isEmpty() &&
        (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir() || platform::is_system_folder(folder))) {
        settings["source_folder"] = "";
    }
    if (settings.contains("delete_after_publish")) settings["delete_after_publish"] = false;
}

// Without its progress a copied workbook would publish its rows again.
void merge_task_state(Json& merged, const Json& source, const Arrivals& arrivals) {
    for (const std::string section :
         {"task_progress", "task_batches", "task_daily_counts", "task_errors", "task_record_floors"}) {
        if (section == "task_record_floors" && !arrivals.publish_records) continue;
        for (const auto& [key, value] : source.at(section).items()) {
            const QString workbook = QString::fromStdString(key).section("::", 0, 0);
            if (!arrivals.workbooks.contains(workbook)) continue;
            const auto [entry, added] = merged[section].emplace(key, Json(value));
            if (added && section == "task_batches" && entry->is_object())
                adopt_task_settings((*entry)["settings"], arrivals.root);
        }
    }
}

void merge_locations(Json& library, const Json& incoming) {
    for (const Json& item : incoming) {
        if (!find_element(library, row_with("poi_id", to_text(member(item, "poi_id"))))) library.push_back(item);
    }
}

}  // namespace

MergedConfig merge_config(const Json& raw_source, const Json& current, const Arrivals& arrivals) {
    MergedConfig result{repaired(current)};
    Json& merged = result.document;
    Json accounts = arrivals.accounts;
    Json source = raw_source;
    if (member(source, "账户管理").is_object()) {
        source = Json::object();
        for (const char* key : {"账户管理", "发布记录", "云发布设置", "本地发布设置"}) {
            if (raw_source.contains(key)) source[key] = raw_source[key];
        }
    }
    source = repaired(source);

    add_missing_keys(merged, source);
    add_missing_keys(merged["settings"], source["settings"]);
    merge_proxies(merged, source, accounts);
    merge_groups(merged, source, accounts);
    for (const Json& account : accounts) {
        if (network_of(account, source) != network_of(account, merged))
            result.changed_networks.append(trimmed_text(account, "name"));
    }
    merge_accounts(merged["accounts"], accounts);
    merge_task_state(merged, source, arrivals);
    merge_locations(merged["poi_library"], source["poi_library"]);
    return result;
}

bool has_profile_folder(const Json& row) {
    const QFileInfo folder(trimmed_text(row, "profile_dir"));
    return folder.isAbsolute() && folder.isDir();
}

}  // namespace vantelo::pages
