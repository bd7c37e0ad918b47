// What travels between the window and a worker process: the job, the worker's events and the result of a run.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "store/account.h"
#include "store/poi_item.h"
#include "store/proxy_endpoint.h"
#include "store/rules/failure_report.h"
#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo::publishing {

// Stable row ids. The operator reads id + 1.
using RowIds = std::set<int>;

inline constexpr Seconds SMS_VERIFICATION_TIMEOUT_SECONDS = 600s;

// The job

// What the window adds to a task's settings for one turn of one account.
struct TurnSettings {
    // When present, only these rows may run.
    std::optional<RowIds> retry_row_indices;
    // Rows that failed or were skipped in earlier turns.
    RowIds interval_skip_row_indices;
    // For a turn that is started early: the moment of its first post. 0: at once.
    double round_publish_not_before_epoch = 0;
    // From the account's previous RunResult, so that its post cannot confirm one of this turn.
    QString last_confirmed_marker;

    bool operator==(const TurnSettings&) const = default;
};

// One account's share of one workbook. It holds secrets, so it only ever travels on the channel.
struct AccountJob {
    // The installation folder.
    QString app_dir;
    Account account;
    // Already validated. Nothing: a direct connection.
    std::optional<ProxyEndpoint> proxy;
    QString task_path;
    // The published rows of all accounts, and the highest row id plus one.
    RowIds completed;
    int total = 0;
    bool headless = true;
    // Opens the upload page and publishes nothing.
    bool dry_run = false;
    // Confirmed posts after which the account hands back. 0: no limit.
    int max_items = 0;
    // 0: no limit.
    int daily_limit = 0;
    int published_today = 0;
    // Records up to this id belong to an earlier revision of the workbook and count for nothing today.
    qint64 record_floor = 0;
    TaskRows task_rows;
    TaskSettings task_settings;
    TurnSettings turn;
    std::vector<PoiItem> poi_library;

    bool operator==(const AccountJob&) const = default;
};

// The result

// The account must stop in every task.
enum class AccountStopReason { PlatformDailyLimit, LoginRequired, VerificationTimeout };
struct AccountStop {
    AccountStopReason reason{};
    QString message;

    bool operator==(const AccountStop&) const = default;
};

// The account's remaining rows of this task stay pending.
// RecordsUnwritable: no publish record could be written, so no click may be made. RecordsReplaced: the record store was
// set aside or replaced, and the operator has not yet been told.
enum class TaskHoldReason {
    BrowserRebuildFailed,
    CoverLoadingTimeout,
    UploadComponentUnavailable,
    RecordsUnwritable,
    RecordsReplaced
};
struct TaskHold {
    TaskHoldReason reason{};
    QString message;

    bool operator==(const TaskHold&) const = default;
};

struct RowFailure {
    FailureReport report;
    // The row id plus one.
    int row = 0;
    // The file name.
    QString media;

    bool operator==(const RowFailure&) const = default;
};

struct RunResult {
    QString account;
    // Posts confirmed, and rows counted as failed, in this run.
    int success = 0;
    int failed = 0;

    // Ways to end before the first row.
    bool no_assigned_rows = false;
    bool already_completed = false;
    bool dry_run = false;
    // A stop came while the browser was starting, or while the run waited for round_publish_not_before_epoch.
    bool stopped = false;

    // The two numbers are set only with the flag; the count includes this run's posts.
    bool daily_limit_reached = false;
    int published_today = 0;
    int daily_limit = 0;

    // The turn is used up and rows remain: how long the account must wait.
    int next_interval_seconds = 0;
    // For the next turn's settings: the newest work that is accounted for, or else the job's own marker.
    QString last_confirmed_marker;

    // Duplicates, and rows that may have been submitted. Like the failed ones, no later turn may run them.
    RowIds skipped_row_indices;
    RowIds failed_row_indices;
    // Rows that lost the browser before the publish click. They stay pending and may run again.
    RowIds disconnected_row_indices;

    std::optional<AccountStop> account_stop;
    std::optional<TaskHold> task_hold;
    // Of the last row that failed, was skipped or stopped the account.
    std::optional<RowFailure> error;

    // For the run log: one line that leaves out what does not apply.
    QString summary() const;
    bool operator==(const RunResult&) const = default;
};

// The events

// Parts of log lines that the window reads as signals.
inline const QString LOG_UPLOAD_PAGE_OPENED = "发布页面已打开";
inline const QString LOG_PAUSED_AT_SAFE_POINT = "发布任务暂停：已到达安全节点";
inline const QString LOG_INTERVAL_BEGAN = "发布间隔倒计时：等待";
inline const QString LOG_INTERVAL_ENDED = "发布间隔倒计时结束";
inline const QString LOG_INTERVAL_STOPPED = "发布间隔等待期间收到停止请求";
inline const QString LOG_PREPARING_ROW = "准备第 ";

enum class RowState { Publishing, Complete, Abnormal, Pending };

struct LogEvent {
    QString message;
};
// Directly follows the line that holds LOG_UPLOAD_PAGE_OPENED.
struct BrowserReadyEvent {};
struct ProgressEvent {
    // The workbook's file name.
    QString task_name;
    RowIds completed;
    int total = 0;
    // Ids that are new since the job's previous progress event.
    int daily_increment = 0;
    QString account_name;
};
struct RowStatusEvent {
    QString task_name;
    QString account_name;
    int row_index = 0;
    RowState status{};
};
// A worker changes only the status, its detail and the cookie backup.
struct AccountUpdateEvent {
    Account account;
};
// The request is already stored under `cleanup_id`.
struct TaskRowCleanupEvent {
    qint64 cleanup_id = 0;
    QString task_path;
    int row_index = 0;
    QString account_name;
    QString media_path;
};
struct VerificationRequiredEvent {
    QString account_name;
    int row_index = 0;
    QString media_name;
    // Epoch seconds.
    double deadline = 0;
};
struct VerificationStillRequiredEvent {
    QString account_name;
    QString marker;
};
struct VerificationResolvedEvent {
    QString account_name;
};
struct VerificationTimeoutEvent {
    QString account_name;
};
// Every job ends with exactly one of the next two.
struct FinishedEvent {
    // Nothing when the workbook no longer exists.
    std::optional<RunResult> result;
};
struct FailedEvent {
    // A trace whose last line states the error's kind and message.
    QString error;
};

using WorkerEvent = std::variant<LogEvent, BrowserReadyEvent, ProgressEvent, RowStatusEvent, AccountUpdateEvent,
                                 TaskRowCleanupEvent, VerificationRequiredEvent, VerificationStillRequiredEvent,
                                 VerificationResolvedEvent, VerificationTimeoutEvent, FinishedEvent, FailedEvent>;

// The wire form is JSON. Decoding throws ValueError or TypeError.
QByteArray encode_job(const AccountJob& job);
AccountJob decode_job(const QByteArray& message);
QByteArray encode_event(const WorkerEvent& event);
WorkerEvent decode_event(const QByteArray& message);

}  // namespace vantelo::publishing
