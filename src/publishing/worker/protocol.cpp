// Each record lists its fields once, and the list serves both directions. Both ends are the same program, so reading
// is strict: a field that is missing or of the wrong type is an error.
#include "publishing/worker/protocol.h"

#include "base/error.h"
#include "base/text.h"

namespace vantelo::publishing {
namespace {

template <typename Record, typename Wanted>
concept Is = std::same_as<std::remove_const_t<Record>, Wanted>;

void fields(Is<TurnSettings> auto& turn, auto field) {
    field("retry_row_indices", turn.retry_row_indices);
    field("interval_skip_row_indices", turn.interval_skip_row_indices);
    field("round_publish_not_before_epoch", turn.round_publish_not_before_epoch);
    field("last_confirmed_marker", turn.last_confirmed_marker);
}

void fields(Is<AccountJob> auto& job, auto field) {
    field("app_dir", job.app_dir);
    field("account_data", job.account);
    field("proxy_data", job.proxy);
    field("task_path", job.task_path);
    field("completed", job.completed);
    field("total", job.total);
    field("headless", job.headless);
    field("dry_run", job.dry_run);
    field("max_items", job.max_items);
    field("daily_limit", job.daily_limit);
    field("published_today", job.published_today);
    field("record_floor", job.record_floor);
    field("task_rows", job.task_rows);
    field("task_settings", job.task_settings);
    field("turn", job.turn);
    field("poi_library", job.poi_library);
}

template <typename Ending>
requires Is<Ending, AccountStop> || Is<Ending, TaskHold>
void fields(Ending& ending, auto field) {
    field("reason", ending.reason);
    field("message", ending.message);
}

void fields(Is<RowFailure> auto& failure, auto field) {
    field("stage", failure.report.stage);
    field("reason", failure.report.reason);
    field("advice", failure.report.advice);
    field("row", failure.row);
    field("media", failure.media);
}

void fields(Is<RunResult> auto& result, auto field) {
    field("account", result.account);
    field("success", result.success);
    field("failed", result.failed);
    field("no_assigned_rows", result.no_assigned_rows);
    field("already_completed", result.already_completed);
    field("dry_run", result.dry_run);
    field("stopped", result.stopped);
    field("daily_limit_reached", result.daily_limit_reached);
    field("published_today", result.published_today);
    field("daily_limit", result.daily_limit);
    field("next_interval_seconds", result.next_interval_seconds);
    field("last_confirmed_marker", result.last_confirmed_marker);
    field("skipped_row_indices", result.skipped_row_indices);
    field("failed_row_indices", result.failed_row_indices);
    field("disconnected_row_indices", result.disconnected_row_indices);
    field("account_stop", result.account_stop);
    field("task_hold", result.task_hold);
    field("error", result.error);
}

void fields(Is<LogEvent> auto& event, auto field) {
    field("message", event.message);
}

void fields(Is<BrowserReadyEvent> auto&, auto) {}

void fields(Is<ProgressEvent> auto& event, auto field) {
    field("task_name", event.task_name);
    field("completed", event.completed);
    field("total", event.total);
    field("daily_increment", event.daily_increment);
    field("account_name", event.account_name);
}

void fields(Is<RowStatusEvent> auto& event, auto field) {
    field("task_name", event.task_name);
    field("account_name", event.account_name);
    field("row_index", event.row_index);
    field("status", event.status);
}

void fields(Is<AccountUpdateEvent> auto& event, auto field) {
    field("account", event.account);
}

void fields(Is<TaskRowCleanupEvent> auto& event, auto field) {
    field("cleanup_id", event.cleanup_id);
    field("task_path", event.task_path);
    field("row_index", event.row_index);
    field("account_name", event.account_name);
    field("media_path", event.media_path);
}

void fields(Is<VerificationRequiredEvent> auto& event, auto field) {
    field("account_name", event.account_name);
    field("row_index", event.row_index);
    field("media_name", event.media_name);
    field("deadline", event.deadline);
}

void fields(Is<VerificationStillRequiredEvent> auto& event, auto field) {
    field("account_name", event.account_name);
    field("marker", event.marker);
}

template <typename Outcome>
requires Is<Outcome, VerificationResolvedEvent> || Is<Outcome, VerificationTimeoutEvent>
void fields(Outcome& event, auto field) {
    field("account_name", event.account_name);
}

void fields(Is<FinishedEvent> auto& event, auto field) {
    field("result", event.result);
}

void fields(Is<FailedEvent> auto& event, auto field) {
    field("error", event.error);
}

// Each list is in the order of its type's alternatives.
const QStringList EVENT_TYPES = {"log",
                                 "browser_ready",
                                 "progress",
                                 "row_status",
                                 "account_update",
                                 "task_row_cleanup",
                                 "verification_required",
                                 "verification_still_required",
                                 "verification_resolved",
                                 "verification_timeout",
                                 "finished",
                                 "failed"};

QStringList names_of(RowState) {
    return {"publishing", "complete", "abnormal", "pending"};
}

QStringList names_of(AccountStopReason) {
    return {"platform_daily_limit", "login_required", "verification_timeout"};
}

QStringList names_of(TaskHoldReason) {
    return {"browser_rebuild_failed", "cover_loading_timeout", "upload_component_unavailable", "records_unwritable",
            "records_replaced"};
}

int position_of(const Json& name, const QStringList& names) {
    const int position = names.indexOf(to_text(name));
    if (position < 0) throw ValueError(fmt("工作进程消息包含未知的名称：{}", to_text(name)));
    return position;
}

template <typename Value>
concept Optional = std::same_as<Value, std::optional<typename Value::value_type>>;
template <typename Value>
concept List = std::same_as<Value, std::vector<typename Value::value_type>>;
template <typename Value>
concept Stored = requires(const Value& value) {
    value.to_json();
};
template <typename Value>
concept Plain = std::is_arithmetic_v<Value> || Is<Value, QString> || Is<Value, RowIds>;

template <typename Value>
Json write(const Value& value) {
    if constexpr (Plain<Value>) {
        return value;
    } else if constexpr (std::is_enum_v<Value>) {
        return names_of(value).at(static_cast<int>(value));
    } else if constexpr (Stored<Value>) {
        return value.to_json();
    } else if constexpr (Optional<Value>) {
        return value ? write(*value) : Json();
    } else if constexpr (List<Value>) {
        Json list = Json::array();
        for (const auto& entry : value) list.push_back(write(entry));
        return list;
    } else {
        Json object = Json::object();
        fields(value, [&](const char* key, const auto& field) { object[key] = write(field); });
        return object;
    }
}

void require_shape(bool holds) {
    if (!holds) throw TypeError("工作进程消息的格式无效。");
}

template <typename Value>
void read(const Json& json, Value& value) {
    if constexpr (Plain<Value>) {
        json.get_to(value);
    } else if constexpr (std::is_enum_v<Value>) {
        value = static_cast<Value>(position_of(json, names_of(value)));
    } else if constexpr (Is<Value, Account>) {
        value = account_from_mapping(json);
    } else if constexpr (Is<Value, ProxyEndpoint>) {
        value = proxy_from_mapping(json);
    } else if constexpr (Stored<Value>) {
        require_shape(json.is_object());
        value = Value::from_json(json);
    } else if constexpr (Optional<Value>) {
        if (!json.is_null()) read(json, value.emplace());
    } else if constexpr (List<Value>) {
        require_shape(json.is_array());
        for (const Json& entry : json) read(entry, value.emplace_back());
    } else {
        require_shape(json.is_object());
        fields(value, [&](const char* key, auto& field) { read(member(json, key), field); });
    }
}

template <typename Record>
Record decode(const Json& json) {
    try {
        Record record;
        read(json, record);
        return record;
    } catch (const Json::exception& error) {
        throw TypeError(fmt("工作进程消息的格式无效：{}", error_message(error)));
    }
}

template <size_t Position = 0>
WorkerEvent decode_event_at(size_t position, const Json& json) {
    if constexpr (Position + 1 < std::variant_size_v<WorkerEvent>) {
        if (position != Position) return decode_event_at<Position + 1>(position, json);
    }
    return decode<std::variant_alternative_t<Position, WorkerEvent>>(json);
}

}  // namespace

QString RunResult::summary() const {
    const auto numbers = [](const RowIds& rows) {
        QStringList shown;
        for (const int row : rows) shown << QString::number(row + 1);
        return shown.join("、");
    };
    // This run's counts; the day's total of the task is a different number and says so.
    QStringList parts{fmt("本次成功 {} 条，失败 {} 条", success, failed)};
    if (dry_run) parts << "安全测试，没有真实发布";
    if (no_assigned_rows) parts << "任务表格中没有该账号的内容";
    if (already_completed) parts << "该账号的内容已全部完成";
    if (stopped) parts << "已按要求停止";
    if (daily_limit_reached)
        parts << fmt("本任务今日累计已发布 {} 条，达到每天 {} 条上限", published_today, daily_limit);
    if (!failed_row_indices.empty()) parts << fmt("失败的是第 {} 条", numbers(failed_row_indices));
    if (!skipped_row_indices.empty()) parts << fmt("跳过第 {} 条", numbers(skipped_row_indices));
    if (!disconnected_row_indices.empty())
        parts << fmt("第 {} 条因浏览器断线没有发布，保持待发布", numbers(disconnected_row_indices));
    if (account_stop) parts << fmt("账号已停止：{}", account_stop->message);
    if (task_hold) parts << fmt("本任务已暂停：{}", task_hold->message);
    if (error) parts << fmt("最近的问题在第 {} 条：{}", error->row, error->report.reason);
    if (next_interval_seconds > 0) parts << fmt("{} 秒后开始下一轮", next_interval_seconds);
    return parts.join("；");
}

QByteArray encode_job(const AccountJob& job) {
    return dump_json(write(job));
}

AccountJob decode_job(const QByteArray& message) {
    return decode<AccountJob>(parse_json(message));
}

QByteArray encode_event(const WorkerEvent& event) {
    Json json = std::visit([](const auto& alternative) { return write(alternative); }, event);
    json["type"] = EVENT_TYPES.at(static_cast<int>(event.index()));
    return dump_json(json);
}

WorkerEvent decode_event(const QByteArray& message) {
    const Json json = parse_json(message);
    return decode_event_at(position_of(member(json, "type"), EVENT_TYPES), json);
}

}  // namespace vantelo::publishing
