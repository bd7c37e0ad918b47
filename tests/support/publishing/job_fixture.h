// An installation in a temporary folder with one account's job, and what that job has reported and recorded.
#pragma once

#include <mutex>

#include "publishing/worker/protocol.h"
#include "store/records/publish_record_store.h"
#include "support/temp_dir.h"

namespace vantelo::test {

class JobFixture {
public:
    static inline const QString ACCOUNT = "小店";

    JobFixture();

    // Adds a row of the account. Its video is a new file unless `media` names something.
    TaskRow& add_row(const QString& media = {});
    void add_rows(int count);

    // Any thread may call.
    void receive(const publishing::WorkerEvent& event);
    template <typename Kind>
    std::vector<Kind> events() const {
        const std::lock_guard lock(mutex_);
        std::vector<Kind> found;
        for (const auto& event : events_) {
            if (const auto* wanted = std::get_if<Kind>(&event)) found.push_back(*wanted);
        }
        return found;
    }
    QString log() const;
    // "{row number}:{status}" for every record, the oldest first.
    QStringList recorded() const;
    // The row numbers of the records that a publish click began, the oldest first.
    std::vector<int> click_records() const;

    TempDir folder;
    PublishRecordStore records;
    publishing::AccountJob job;

private:
    mutable std::mutex mutex_;
    std::vector<publishing::WorkerEvent> events_;
};

}  // namespace vantelo::test
