#include "store/config/group_store.h"

#include "base/error.h"
#include "store/config/account_rows.h"
#include "store/config/json_edits.h"
#include "store/names.h"

namespace vantelo {
namespace {

constexpr const char* BINDINGS = "group_proxy_bindings";
constexpr const char* SWITCHES = "group_proxy_enabled";

QString group_or_default(const QString& group) {
    return first_non_empty({trim(group), DEFAULT_GROUP});
}

bool belongs_to_any(const QStringList& memberships, const QStringList& groups) {
    return std::ranges::any_of(memberships, [&](const QString& group) { return groups.contains(group); });
}

QStringList renamed(QStringList names, const QString& old_name, const QString& new_name) {
    std::ranges::replace(names, old_name, new_name);
    return names;
}

void move_entry(Json& object, const QString& old_key, const QString& new_key) {
    if (!has_entry(object, old_key)) return;
    Json value = member(object, old_key);
    remove_entry(object, old_key);
    entry(object, new_key) = std::move(value);
}

}  // namespace

QStringList GroupStore::groups() const {
    const auto lock = locked();
    QStringList names = QStringList{DEFAULT_GROUP} + to_texts(section("groups"));
    for (const Json& account : section("accounts")) names += memberships_of(account);
    return distinct_names(names);
}

QStringList GroupStore::linked_groups_for_group(const QString& group) const {
    const auto lock = locked();
    QStringList linked = {group_or_default(group)};
    for (int known = 0; known != linked.size();) {
        known = linked.size();
        for (const Json& account : section("accounts")) {
            const QStringList memberships = memberships_of(account);
            if (belongs_to_any(memberships, linked)) linked = distinct_names(linked + memberships);
        }
    }
    QStringList ordered;
    for (const QString& name : groups()) {
        if (linked.contains(name)) ordered.append(name);
    }
    return ordered;
}

void GroupStore::add_group(const QString& name) {
    const auto lock = locked();
    const QString group = trim(name);
    require_free_name(group);
    section("groups").push_back(group);
    bind(group, {});
    save_change();
}

void GroupStore::rename_group(const QString& old_name, const QString& new_name) {
    const auto lock = locked();
    const QString name = trim(new_name);
    if (old_name == DEFAULT_GROUP) throw ValueError("“未分组”是系统默认分组，不能重命名。");
    if (name.isEmpty() || name != old_name) require_free_name(name);

    section("groups") = renamed(trimmed_names(to_texts(section("groups"))), old_name, name);
    for (Json& account : section("accounts"))
        set_memberships(account, renamed(memberships_of(account), old_name, name));
    move_entry(section(BINDINGS), old_name, name);
    move_entry(section(SWITCHES), old_name, name);
    save_change();
}

void GroupStore::delete_group(const QString& name) {
    const auto lock = locked();
    if (name == DEFAULT_GROUP) throw ValueError("“未分组”是系统默认分组，不能删除。");

    remove_elements(section("groups"), [&](const Json& saved) { return trim(to_text(saved)) == name; });
    remove_entry(section(BINDINGS), name);
    remove_entry(section(SWITCHES), name);
    for (Json& account : section("accounts")) {
        QStringList memberships = memberships_of(account);
        const bool was_primary = memberships.first() == name;
        memberships.removeAll(name);
        set_memberships(account, memberships);
        if (was_primary) account["proxy_id"] = to_text(member(section(BINDINGS), memberships_of(account).first()));
    }
    save_change();
}

void GroupStore::set_accounts_groups(const QStringList& profile_dirs, const QStringList& group_names) {
    const auto lock = locked();
    const QStringList memberships = distinct_names(group_names);
    if (memberships.isEmpty()) throw ValueError("请至少选择一个账号分组。");
    if (const QStringList unknown = unknown_groups(memberships); !unknown.isEmpty()) {
        throw ValueError(fmt("目标分组不存在：{}。", unknown.join("、")));
    }
    validate_group_network_consistency(memberships);

    const QString proxy_id = group_proxy_id(memberships.first());
    for (Json& account : section("accounts")) {
        if (!profile_dirs.contains(profile_dir_of(account))) continue;
        set_memberships(account, memberships);
        account["proxy_id"] = proxy_id;
    }
    save_change();
}

GroupProxyBindings GroupStore::group_proxy_bindings() const {
    const auto lock = locked();
    GroupProxyBindings bindings;
    for (const auto& [group, id] : section(BINDINGS).items()) bindings[QString::fromStdString(group)] = to_text(id);
    return bindings;
}

GroupProxySwitches GroupStore::group_proxy_switches() const {
    const auto lock = locked();
    GroupProxySwitches switches;
    for (const auto& [group, on] : section(SWITCHES).items()) switches[QString::fromStdString(group)] = is_truthy(on);
    return switches;
}

QString GroupStore::group_proxy_id(const QString& group) const {
    const auto lock = locked();
    const QString name = group_or_default(group);
    if (has_entry(section(BINDINGS), name)) return to_text(member(section(BINDINGS), name));
    return shared_proxy_id(section("accounts"), name).value_or(QString());
}

bool GroupStore::is_group_proxy_enabled(const QString& group) const {
    const auto lock = locked();
    return to_bool(member(section(SWITCHES), group_or_default(group)), !group_proxy_id(group).isEmpty());
}

QStringList GroupStore::groups_for_proxy(const QString& proxy_id) const {
    const auto lock = locked();
    QStringList names;
    for (const QString& group : groups()) {
        if (group_proxy_id(group) == proxy_id) names.append(group);
    }
    return names;
}

QString GroupStore::effective_proxy_id(const Account& account) const {
    const auto lock = locked();
    if (!has_entry(section(BINDINGS), group_or_default(account.group))) return account.proxy_id;
    return is_group_proxy_enabled(account.group) ? group_proxy_id(account.group) : QString();
}

GroupNetworkSignature GroupStore::group_network_signature(const QString& group,
                                                          const GroupNetworkProposal& proposal) const {
    const auto lock = locked();
    const QString name = group_or_default(group);
    const QString proxy_id =
        proposal.bindings ? proposal.bindings->value(name) : to_text(member(section(BINDINGS), name));
    const bool on =
        proposal.switches ? proposal.switches->value(name, true) : to_bool(member(section(SWITCHES), name), true);
    return {proxy_id, on && !proxy_id.isEmpty()};
}

QString GroupStore::group_network_label(const QString& group, const GroupNetworkProposal& proposal) const {
    const auto lock = locked();
    const GroupNetworkSignature signature = group_network_signature(group, proposal);
    if (signature.proxy_id.isEmpty()) return "本机直连";
    const auto proxy = proxies_.proxy_by_id(signature.proxy_id);
    return (proxy ? proxy->name : "已删除代理") + (signature.enabled ? "" : "（已停用）");
}

void GroupStore::validate_group_network_consistency(const QStringList& group_names,
                                                    const GroupNetworkProposal& proposal) const {
    const auto lock = locked();
    const QStringList names = distinct_names(group_names);
    const GroupNetworkSignature first = group_network_signature(names.value(0), proposal);
    const auto agrees = [&](const QString& group) { return group_network_signature(group, proposal) == first; };
    if (std::ranges::all_of(names, agrees)) return;

    QStringList details;
    for (const QString& group : names) details.append(fmt("{}（{}）", group, group_network_label(group, proposal)));
    throw ValueError(
        fmt("同一账号只能同时加入网络设置一致的分组。当前分组不一致：{}。"
            "请选择使用同一个代理IP的分组，或者选择全部未设置代理IP的本机直连分组。",
            details.join("、")));
}

void GroupStore::set_group_proxy_enabled(const QString& group, bool enabled) {
    const auto lock = locked();
    require_groups({trim(group)});
    const QStringList linked = linked_groups_for_group(group);
    const QString proxy_id = group_proxy_id(group);
    const auto same_proxy = [&](const QString& other) { return group_proxy_id(other) == proxy_id; };
    if (!std::ranges::all_of(linked, same_proxy)) validate_group_network_consistency(linked);
    if (enabled && proxy_id.isEmpty()) throw ValueError("请先为该分组设置代理IP。");

    for (const QString& name : linked) entry(section(SWITCHES), name) = enabled;
    save_change();
}

void GroupStore::set_group_proxies(const QStringList& group_names, const QString& proxy_id) {
    const auto lock = locked();
    const QStringList targets = distinct_names(group_names);
    require_groups(targets);
    proxies_.require_proxy_or_direct(proxy_id);
    validate_binding(targets, proxy_id);

    for (const QString& group : targets) bind(group, proxy_id);
    for (Json& account : section("accounts")) {
        if (targets.contains(memberships_of(account).first())) account["proxy_id"] = proxy_id;
    }
    save_change();
}

QStringList GroupStore::unknown_groups(QStringList names) const {
    for (const QString& group : groups()) names.removeAll(group);
    return names;
}

void GroupStore::require_free_name(const QString& name) const {
    if (name.isEmpty()) throw ValueError("分组名称不能为空。");
    if (groups().contains(name)) throw ValueError("该分组已经存在。");
}

void GroupStore::require_groups(const QStringList& names) const {
    if (names.isEmpty() || !unknown_groups(names).isEmpty()) throw ValueError("目标分组不存在。");
}

void GroupStore::validate_binding(const QStringList& targets, const QString& proxy_id) const {
    GroupNetworkProposal proposal{group_proxy_bindings(), group_proxy_switches()};
    for (const QString& group : targets) {
        proposal.bindings->insert(group, proxy_id);
        proposal.switches->insert(group, !proxy_id.isEmpty());
    }
    for (const Json& account : section("accounts")) {
        const QStringList memberships = memberships_of(account);
        if (belongs_to_any(memberships, targets)) validate_group_network_consistency(memberships, proposal);
    }
}

void GroupStore::bind(const QString& group, const QString& proxy_id) {
    entry(section(BINDINGS), group) = proxy_id;
    entry(section(SWITCHES), group) = !proxy_id.isEmpty();
}

}  // namespace vantelo
