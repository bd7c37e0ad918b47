#include "store/records/publish_journal.h"

#include <QFileInfo>
#include <string_view>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo {
namespace {

Json json_of(const PublishRecord& record) {
    return {{"key", record.record_key},
            {"id", record.id},
            {"task_name", record.task_name},
            {"task_path", record.task_path},
            {"account_name", record.account_name},
            {"row_index", record.row_index},
            {"media_path", record.media_path},
            {"media_sha256", record.media_sha256.toLower()},
            {"publish_type", record.publish_type},
            {"status", record.status},
            {"failure_stage", record.failure_stage},
            {"failure_reason", record.failure_reason},
            {"failure_advice", record.failure_advice},
            {"created_at", record.created_at},
            {"click", record.click},
            {"site_day", record.site_day}};
}

PublishRecord record_of(const Json& entry) {
    return {.id = to_integer(member(entry, "id")).value_or(0),
            .task_name = to_text(member(entry, "task_name")),
            .task_path = to_text(member(entry, "task_path")),
            .account_name = to_text(member(entry, "account_name")),
            .row_index = to_int(member(entry, "row_index")),
            .media_path = to_text(member(entry, "media_path")),
            .media_sha256 = to_text(member(entry, "media_sha256")),
            .publish_type = to_text(member(entry, "publish_type")),
            .status = to_text(member(entry, "status")),
            .failure_stage = to_text(member(entry, "failure_stage")),
            .failure_reason = to_text(member(entry, "failure_reason")),
            .failure_advice = to_text(member(entry, "failure_advice")),
            .created_at = to_text(member(entry, "created_at")),
            .click = to_text(member(entry, "click")),
            .record_key = to_text(member(entry, "key")),
            .site_day = to_text(member(entry, "site_day"))};
}

// Each entry of the file in order. `wanted` picks the lines worth parsing, by their bytes.
void read_entries(const QString& path, const std::function<bool(std::string_view line)>& wanted,
                  const std::function<void(const Json& entry)>& consume) {
    if (!QFileInfo::exists(path)) return;
    QByteArray content;
    try {
        content = platform::read_file(path);
    } catch (const IoError&) {
        return;
    }
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0) end = content.size();
        const std::string_view line(content.constData() + start, static_cast<size_t>(end - start));
        start = end + 1;
        if (line.empty() || !wanted(line)) continue;
        const auto entry = try_parse_json(QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size())));
        if (entry && entry->is_object()) consume(*entry);
    }
}

bool is_forgetting(std::string_view line) {
    return line.starts_with("{\"forget");
}

// Applies one entry to what the journal says so far.
struct FactBook {
    QHash<QString, PublishRecord> by_key;
    QStringList order;
    QSet<QString> forgotten;

    void apply(const Json& entry) {
        if (entry.contains("forget")) {
            for (const QString& key : to_texts(member(entry, "forget"))) drop(key);
        } else if (entry.contains("forget_task")) {
            const QString task = to_text(member(entry, "forget_task"));
            for (const QString& key : order) {
                if (by_key.contains(key) && by_key[key].task_path == task) drop(key);
            }
        } else if (entry.contains("forget_all")) {
            for (const QString& key : order) drop(key);
        } else if (const PublishRecord record = record_of(entry); !record.record_key.isEmpty()) {
            if (!by_key.contains(record.record_key)) order.append(record.record_key);
            forgotten.remove(record.record_key);
            by_key.insert(record.record_key, record);
        }
    }
    void drop(const QString& key) {
        by_key.remove(key);
        forgotten.insert(key);
    }
    std::vector<PublishRecord> standing() const {
        std::vector<PublishRecord> records;
        for (const QString& key : order) {
            if (by_key.contains(key)) records.push_back(by_key.value(key));
        }
        return records;
    }
};

}  // namespace

bool JournalFacts::knows(const QString& record_key) const {
    return forgotten.contains(record_key) ||
           std::ranges::any_of(standing, [&](const PublishRecord& record) { return record.record_key == record_key; });
}

void PublishJournal::append(const Json& entry) const {
    platform::make_directories(parent_path(path_));
    // The leading line feed ends a line that a crash left without one.
    platform::append_to_file_durably(path_, '\n' + dump_json(entry) + '\n');
}

void PublishJournal::keep(const PublishRecord& record) const {
    append(json_of(record));
}

void PublishJournal::forget(const QStringList& record_keys) const {
    QStringList keys = record_keys;
    keys.removeAll({});
    if (!keys.isEmpty()) append({{"forget", keys}});
}

void PublishJournal::forget_task(const QString& task_path) const {
    append({{"forget_task", task_path}});
}

void PublishJournal::forget_all() const {
    append({{"forget_all", true}});
}

JournalFacts PublishJournal::facts() const {
    FactBook book;
    read_entries(
        path_, [](std::string_view) { return true; }, [&](const Json& entry) { book.apply(entry); });
    return {book.standing(), book.forgotten};
}

std::optional<PublishRecord> PublishJournal::protected_record(const QString& account_name,
                                                              const QString& digest) const {
    const QString wanted = trim(digest).toLower();
    if (wanted.isEmpty()) return std::nullopt;
    const std::string bytes = wanted.toStdString();
    FactBook book;
    read_entries(
        path_, [&](std::string_view line) { return line.find(bytes) != std::string_view::npos || is_forgetting(line); },
        [&](const Json& entry) { book.apply(entry); });
    std::optional<PublishRecord> found;
    for (const PublishRecord& record : book.standing()) {
        if (record.account_name != account_name || record.media_sha256 != wanted || !forbids_repost(record)) continue;
        // A success before any click of unknown outcome; among equals, the newest.
        if (!found || record.status == RECORD_STATUS_SUCCESS || found->status != RECORD_STATUS_SUCCESS) found = record;
    }
    return found;
}

QString journal_path_for(const QString& db_path) {
    const QString name = file_name(db_path);
    const QString stem = name.endsWith(".db") ? name.chopped(3) : name;
    return join_path(parent_path(db_path), stem + ".journal");
}

bool forbids_repost(const PublishRecord& record) {
    return record.status == RECORD_STATUS_SUCCESS ||
           (record.status == RECORD_STATUS_UNCONFIRMED && record.click != CLICK_BEFORE);
}

}  // namespace vantelo
