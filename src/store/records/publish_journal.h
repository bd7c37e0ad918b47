// Beside "publish_records.db", an append-only copy of every publish record and of every deletion of one: what forbids
// a second post of the same media must outlive the loss or damage of the database.
#pragma once

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

#include "base/json.h"
#include "store/records/publish_record.h"

namespace vantelo {

// The records that the journal holds, each as its last line wrote it, without those deleted since.
struct JournalFacts {
    std::vector<PublishRecord> standing;
    // Keys of records that were deleted; a database that still has one is not taught it again.
    QSet<QString> forgotten;

    bool knows(const QString& record_key) const;
};

// Any number of processes append to the file at once; each entry is on the disk before the call returns. A line cut
// short by a crash is passed over, and the next entry starts on a line of its own.
class PublishJournal {
public:
    explicit PublishJournal(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // All throw IoError. `record` carries its record_key.
    void keep(const PublishRecord& record) const;
    void forget(const QStringList& record_keys) const;
    void forget_task(const QString& task_path) const;
    void forget_all() const;

    // An unreadable or missing file holds nothing.
    JournalFacts facts() const;
    // The account's newest success with this digest, else its newest click that may have reached the site.
    std::optional<PublishRecord> protected_record(const QString& account_name, const QString& digest) const;

private:
    void append(const Json& entry) const;

    QString path_;
};

// "publish_records.db" → "publish_records.journal" in the same folder.
QString journal_path_for(const QString& db_path);

// A record that forbids another post of its media by its account.
bool forbids_repost(const PublishRecord& record);

}  // namespace vantelo
