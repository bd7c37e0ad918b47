#include "store/config/task_state_store.h"

#include <algorithm>

#include "base/error.h"
#include "store/config/json_edits.h"
#include "store/json_fields.h"

namespace vantelo {
namespace {

constexpr const char* PROGRESS = "task_progress";
constexpr const char* FLOORS = "task_record_floors";
constexpr const char* COUNTERS = "task_daily_counts";
constexpr const char* ERRORS = "task_errors";

void error_fields(auto& error, auto field) {
    field("stage", error.stage);
    field("reason", error.reason);
    field("advice", error.advice);
    field("row", error.row);
    field("media", error.media);
    field("updated_at", error.updated_at);
}

// Reading a damaged count as 0 would lift the daily limit.
int stored_count(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (has_value(value) && !to_integer(value)) throw ValueError(fmt("任务状态中的 {} 不是有效的数字。", key));
    return std::max(to_int(value), 0);
}

bool is_row_id(const Json& value) {
    static const QRegularExpression digits = regex(R"(\A[0-9]+\z)");
    return value.is_number_integer() ? value >= 0 : digits.match(to_text(value)).hasMatch();
}

std::set<int> completed_ids(const Json& progress) {
    std::set<int> ids;
    for (const Json& id : as_array(member(progress, "completed"))) {
        if (is_row_id(id) && to_integer(id)) ids.insert(to_int(id));
    }
    return ids;
}

TaskProgress within_total(const std::set<int>& ids, int total) {
    return {{ids.lower_bound(0), ids.lower_bound(std::max(total, 0))}, total};
}

Json progress_json(const TaskProgress& progress) {
    return {{"published", progress.published()}, {"total", progress.total}, {"completed", progress.completed}};
}

QString counter_key(const QString& file_name, const QString& account_name) {
    const QString account = trim(account_name);
    return account.isEmpty() ? file_name : file_name + "::" + account;
}

}  // namespace

TaskProgress TaskStateStore::task_progress(const QString& file_name, int total) const {
    const auto lock = locked();
    return within_total(completed_ids(member(section(PROGRESS), file_name)), total);
}

TaskProgress TaskStateStore::task_progress_snapshot(const QString& file_name) const {
    const auto lock = locked();
    const Json& stored = member(section(PROGRESS), file_name);
    TaskProgress progress{completed_ids(stored)};
    progress.total = std::max(stored_count(stored, "total"), progress.published());
    return progress;
}

void TaskStateStore::set_task_progress(const QString& file_name, const std::set<int>& completed, int total) {
    const auto lock = locked();
    entry(section(PROGRESS), file_name) = progress_json(within_total(completed, total));
    save_change();
}

void TaskStateStore::reset_task_progress(const QString& file_name, int total) {
    set_task_progress(file_name, {}, total);
}

void TaskStateStore::delete_task_progress(const QString& file_name) {
    const auto lock = locked();
    remove_entry(section(PROGRESS), file_name);
    remove_entry(section(FLOORS), file_name);
    remove_daily_counters(file_name);
    save_change();
}

qint64 TaskStateStore::task_record_floor(const QString& file_name) const {
    const auto lock = locked();
    return std::max<qint64>(to_integer(member(section(FLOORS), file_name)).value_or(0), 0);
}

void TaskStateStore::reset_task_for_workbook_revision(const QString& file_name, int total, qint64 record_floor,
                                                      DailyCounts daily_counts) {
    const auto lock = locked();
    if (daily_counts == DailyCounts::Remove) remove_daily_counters(file_name);
    remove_entry(section(ERRORS), file_name);
    entry(section(FLOORS), file_name) = std::max<qint64>(record_floor, 0);
    reset_task_progress(file_name, std::max(total, 0));
}

int TaskStateStore::task_daily_published(const QString& file_name, int seed_if_missing, const QString& account_name) {
    const auto lock = locked();
    return daily_published(counter_key(file_name, account_name), seed_if_missing, today());
}

std::vector<int> TaskStateStore::accounts_daily_published(const QString& file_name, const QStringList& account_names) {
    const auto lock = locked();
    std::vector<int> counts;
    counts.reserve(account_names.size());
    const QString date = today();
    save_changes_once([&] {
        for (const QString& account : account_names)
            counts.push_back(daily_published(counter_key(file_name, account), 0, date));
    });
    return counts;
}

int TaskStateStore::add_task_daily_published(const QString& file_name, int increment, const QString& account_name) {
    const auto lock = locked();
    const QString key = counter_key(file_name, account_name);
    const QString date = today();
    const int count = count_of_today(key, date).value_or(0) + std::max(increment, 0);
    save_count_of_today(key, count, date);
    return count;
}

void TaskStateStore::reset_task_daily_published(const QString& file_name, const QString& account_name) {
    const auto lock = locked();
    save_count_of_today(counter_key(file_name, account_name), 0, today());
}

std::optional<TaskError> TaskStateStore::task_error(const QString& file_name) const {
    const auto lock = locked();
    const Json& stored = as_object(member(section(ERRORS), file_name));
    if (stored.empty()) return std::nullopt;
    TaskError error;
    error_fields(error, FieldReader{stored});
    return error;
}

void TaskStateStore::set_task_error(const QString& file_name, const TaskError& error) {
    TaskError complete = error;
    complete.stage = first_non_empty({error.stage, "任务执行"});
    complete.reason = first_non_empty({error.reason, "未知异常"});
    complete.updated_at = clock_.epoch();

    const auto lock = locked();
    error_fields(complete, FieldWriter{entry(section(ERRORS), file_name) = Json::object()});
    save_change();
}

void TaskStateStore::clear_task_error(const QString& file_name) {
    const auto lock = locked();
    remove_entry(section(ERRORS), file_name);
    save_change();
}

QString TaskStateStore::today() const {
    return clock_.today().toString(Qt::ISODate);
}

int TaskStateStore::daily_published(const QString& key, int seed_if_missing, const QString& today) {
    // One search of the counters, which grow with every workbook and account.
    auto& counters = section(COUNTERS).get_ref<Json::object_t&>();
    const std::string name = key.toStdString();
    const auto found = std::ranges::find_if(counters, [&](const auto& counter) { return counter.first == name; });
    if (found != counters.end() && to_text(member(found->second, "date")) == today)
        return stored_count(found->second, "published");
    const int start = found != counters.end() && found->second.is_object() ? 0 : std::max(seed_if_missing, 0);
    Json counter = {{"date", today}, {"published", start}};
    if (found == counters.end()) {
        counters.emplace_back(name, std::move(counter));
    } else {
        found->second = std::move(counter);
    }
    save_change();
    return start;
}

std::optional<int> TaskStateStore::count_of_today(const QString& key, const QString& today) const {
    const Json& counter = member(section(COUNTERS), key);
    if (to_text(member(counter, "date")) != today) return std::nullopt;
    return stored_count(counter, "published");
}

void TaskStateStore::save_count_of_today(const QString& key, int count, const QString& today) {
    entry(section(COUNTERS), key) = {{"date", today}, {"published", count}};
    save_change();
}

void TaskStateStore::remove_daily_counters(const QString& file_name) {
    const std::string own = file_name.toStdString();
    const std::string of_account = own + "::";
    Json& counters = section(COUNTERS);
    for (auto counter = counters.begin(); counter != counters.end();) {
        const bool belongs = counter.key() == own || counter.key().starts_with(of_account);
        counter = belongs ? counters.erase(counter) : std::next(counter);
    }
}

}  // namespace vantelo
