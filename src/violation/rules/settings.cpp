#include "violation/rules/settings.h"

#include "base/text.h"
#include "violation/rules/risk.h"
#include "violation/rules/schedule.h"

namespace vantelo::violation {
namespace {

constexpr const char* OLD_SELF_ONLY = "仅自己可见";
constexpr const char* SELF_ONLY = "限制自己可见";

// Calls `visit` with the key and the field of everything but the two maps.
template <typename Settings, typename Visit>
void for_each_field(Settings& settings, Visit visit) {
    visit("once_limit", settings.once_limit);
    visit("daily_limit", settings.daily_limit);
    visit("review_minutes", settings.review_minutes);
    visit("scan_limit", settings.scan_limit);
    visit("save_evidence", settings.save_evidence);
    visit("verify_action", settings.verify_action);
    visit("surge_pause", settings.surge_pause);
    visit("idle_enabled", settings.idle_enabled);
    visit("schedule_times", settings.schedule_times);
    visit("schedule_started_at", settings.schedule_started_at);
    visit("pending_schedule_slot", settings.pending_schedule_slot);
    visit("pending_maintenance_kind", settings.pending_maintenance_kind);
    visit("pending_review_accounts", settings.pending_review_accounts);
    visit("last_schedule_slot", settings.last_schedule_slot);
    visit("safe_wait_minutes", settings.safe_wait_minutes);
    visit("last_schedule_started_at", settings.last_schedule_started_at);
    visit("last_schedule_finished_at", settings.last_schedule_finished_at);
    visit("last_schedule_delay_seconds", settings.last_schedule_delay_seconds);
    visit("idle_accounts", settings.idle_accounts);
    visit("last_idle_scan_at", settings.last_idle_scan_at);
}

void read(const Json& value, int& field) {
    field = to_int(value, field);
}
void read(const Json& value, bool& field) {
    field = is_truthy(value);
}
void read(const Json& value, QString& field) {
    field = to_text(value);
}
void read(const Json& value, QStringList& field) {
    field = to_texts(value);
}

void overlay_by_risk(Json& defaults, const Json& stored) {
    defaults.update(as_object(stored));
    if (stored.contains(OLD_SELF_ONLY) && !stored.contains(SELF_ONLY)) defaults[SELF_ONLY] = stored[OLD_SELF_ONLY];
    defaults.erase(OLD_SELF_ONLY);
}

int scan_limit_of(const Json& stored) {
    static const auto OLD_RANGE = regex(R"((\d+)\s*条)");
    const int limit = stored.contains("scan_limit")
                          ? to_int(stored["scan_limit"])
                          : to_int(OLD_RANGE.match(to_text(member(stored, "scan_range"))).captured(1));
    return limit == 0 ? ViolationSettings().scan_limit : std::clamp(limit, 1, 1'000'000);
}

}  // namespace

Json ViolationSettings::default_actions() {
    Json actions;
    for (const RiskPattern& risk : RISK_PATTERNS)
        actions[risk.risk_type.toStdString()] = risk.risk_type == RISK_PRIVATE ? ACTION_RECORD : ACTION_DELETE;
    return actions;
}

Json ViolationSettings::default_enabled() {
    Json enabled;
    for (const RiskPattern& risk : RISK_PATTERNS) enabled[risk.risk_type.toStdString()] = true;
    return enabled;
}

QString ViolationSettings::action_for(const QString& risk_type) const {
    const QString action = to_text(member(actions, risk_type));
    return risk_type != RISK_PRIVATE && (action == ACTION_DELETE || action == ACTION_REVIEW) ? action : ACTION_RECORD;
}

bool ViolationSettings::is_enabled(const QString& risk_type) const {
    return !enabled.contains(risk_type.toStdString()) || is_truthy(member(enabled, risk_type));
}

void ViolationSettings::clear_pending_barrier() {
    pending_schedule_slot.clear();
    pending_maintenance_kind = BARRIER_SCHEDULED;
    pending_review_accounts.clear();
}

Json ViolationSettings::to_json() const {
    Json map = {{"actions", actions}, {"enabled", enabled}};
    for_each_field(*this, [&](const char* key, const auto& field) { map[key] = field; });
    map.update(extra);
    return map;
}

ViolationSettings merged_violation_settings(const Json& stored) {
    ViolationSettings settings;
    settings.extra = as_object(stored);
    for (const char* key : {"actions", "enabled", "scan_range", "idle_delay_minutes", "idle_frequency_hours"})
        settings.extra.erase(key);
    for_each_field(settings, [&](const char* key, auto& field) {
        if (settings.extra.erase(key) > 0) read(stored[key], field);
    });

    // Rules that cannot be read must not fall back to the defaults, which delete.
    if (const Json& actions = member(stored, "actions"); !actions.is_null() && !actions.is_object()) {
        for (Json& action : settings.actions) action = ACTION_RECORD;
    }
    overlay_by_risk(settings.actions, member(stored, "actions"));
    overlay_by_risk(settings.enabled, member(stored, "enabled"));
    settings.actions[RISK_PRIVATE.toStdString()] = ACTION_RECORD;
    settings.scan_limit = scan_limit_of(stored);
    settings.schedule_times = normalize_schedule_times(member(stored, "schedule_times"));
    return settings;
}

}  // namespace vantelo::violation
