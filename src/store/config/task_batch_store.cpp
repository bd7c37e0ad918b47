#include "store/config/task_batch_store.h"

#include "base/path.h"
#include "store/config/json_edits.h"
#include "store/json_fields.h"
#include "store/names.h"

namespace vantelo {
namespace {

constexpr const char* BATCHES = "task_batches";

void batch_fields(auto& batch, auto field) {
    field("batch_id", batch.batch_id);
    field("batch_name", batch.batch_name);
    field("members", batch.members);
    field("mode", batch.mode);
    field("switch_count", batch.switch_count);
    field("position", batch.position);
    field("accounts", batch.accounts);
    field("settings", batch.settings);
}

QString known_mode(const QString& mode) {
    return mode == ACCOUNT_MODE_ROTATING ? ACCOUNT_MODE_ROTATING : ACCOUNT_MODE_SEQUENTIAL;
}

Json new_batch_record(const Clock& clock, const QString& name, const QStringList& members) {
    const TaskBatch batch{.batch_id = fmt("{}-{}", static_cast<qint64>(clock.epoch() * 1000), members.first()),
                          .batch_name = trim(name),
                          .members = members};
    Json record;
    batch_fields(batch, FieldWriter{record});
    return record;
}

void write_settings(Json& record, const TaskSettings& settings, const QString& mode, int switch_count) {
    record["mode"] = known_mode(mode);
    record["switch_count"] = std::max(switch_count, 1);
    record["settings"] = settings.to_json();
}

}  // namespace

std::optional<TaskBatch> TaskBatchStore::task_batch(const QString& file_name) const {
    const auto lock = locked();
    const Json& record = as_object(member(section(BATCHES), file_name));
    if (record.empty()) return std::nullopt;

    TaskBatch batch;
    batch_fields(batch, FieldReader{record});
    batch.switch_count = std::max(batch.switch_count, 1);
    const Json& settings = member(record, "settings");
    if (!settings.contains("account_publish_mode")) batch.settings.account_publish_mode = known_mode(batch.mode);
    if (!settings.contains("switch_count")) batch.settings.switch_count = batch.switch_count;
    return batch;
}

QStringList TaskBatchStore::task_batch_accounts(const QString& file_name) const {
    const auto lock = locked();
    return to_texts(member(member(section(BATCHES), file_name), "accounts"));
}

void TaskBatchStore::register_task_batch(const QString& batch_name, const QStringList& members, const QString& mode,
                                         int switch_count, const TaskSettings& settings, const QStringList& accounts) {
    const QStringList workbooks = members.filter(regex(R"(\S)"));
    if (workbooks.isEmpty()) return;
    Json record = new_batch_record(clock_, batch_name, workbooks);
    record["accounts"] = trimmed_names(accounts);
    write_settings(record, settings, mode, switch_count);

    const auto lock = locked();
    for (int position = 0; position < workbooks.size(); ++position) {
        record["position"] = position;
        entry(section(BATCHES), workbooks[position]) = record;
    }
    save_change();
}

void TaskBatchStore::update_task_batch_accounts(const QString& file_name, const QStringList& accounts) {
    const auto lock = locked();
    if (!member(section(BATCHES), file_name).is_object()) return;
    entry(section(BATCHES), file_name)["accounts"] = distinct_names(accounts);
    save_change();
}

QStringList TaskBatchStore::update_task_batch_settings(const QString& file_name, const TaskSettings& settings,
                                                       const QString& mode, int switch_count,
                                                       const std::optional<QString>& batch_name) {
    const auto lock = locked();
    if (!member(section(BATCHES), file_name).is_object()) {
        Json& record = entry(section(BATCHES), file_name) = new_batch_record(clock_, file_stem(file_name), {file_name});
        record.erase("accounts");
    }
    const QStringList targets = workbooks_of_batch(file_name);
    for (const QString& workbook : targets) {
        Json& record = entry(section(BATCHES), workbook);
        write_settings(record, settings, mode, switch_count);
        if (batch_name) record["batch_name"] = trim(*batch_name);
    }
    save_change();
    return targets;
}

void TaskBatchStore::delete_task_batch_member(const QString& file_name) {
    const auto lock = locked();
    for (const QString& workbook : workbooks_of_batch(file_name)) {
        Json& members = entry(section(BATCHES), workbook)["members"];
        QStringList remaining = to_texts(members);
        remaining.removeAll(file_name);
        members = remaining;
    }
    remove_entry(section(BATCHES), file_name);
    save_change();
}

QStringList TaskBatchStore::workbooks_of_batch(const QString& file_name) const {
    const QString batch_id = to_text(member(member(section(BATCHES), file_name), "batch_id"));
    QStringList workbooks;
    for (const auto& [key, record] : section(BATCHES).items()) {
        const QString workbook = QString::fromStdString(key);
        const bool same_batch = !batch_id.isEmpty() && to_text(member(record, "batch_id")) == batch_id;
        if (record.is_object() && (same_batch || workbook == file_name)) workbooks.append(workbook);
    }
    return workbooks;
}

}  // namespace vantelo
