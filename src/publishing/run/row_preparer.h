// Gets a row ready for the upload page, and keeps an account from publishing the same content twice.
#pragma once

#include "publishing/run/city_codes.h"
#include "publishing/run/media_digests.h"
#include "publishing/run/row_settlement.h"
#include "store/rules/video_check.h"

namespace vantelo::publishing {

class RowPreparer {
public:
    // Starts hashing the first videos of `pending` and looking into the first, so that this overlaps with the
    // browser's start.
    RowPreparer(const RunContext& run, RunLedger& ledger, const TaskRows& pending);

    // Nothing when the row is ready for the upload page; otherwise the way on for a duplicate that has been written
    // off, or the work that shows the post of an earlier click of this row. Throws Error.
    std::optional<RowOutcome> prepare(CurrentRow& row);

private:
    void refuse_unusable_media(const QString& media);
    void complete_cells(CurrentRow& row);
    void attach_poi_metadata(TaskRow& task);
    // Gives the row its digest.
    std::optional<PublishRecord> find_earlier_post(CurrentRow& row);
    std::optional<WorksSnapshot> find_earlier_click(CurrentRow& row, const PublishRecord& earlier);
    void skip_duplicate(const CurrentRow& row, const PublishRecord& earlier);
    void bind(CurrentRow& row);
    void prefetch_next();

    const RunContext& run_;
    RunLedger& ledger_;
    CityCodes city_codes_;
    MediaDigests digests_;
    VideoCheck videos_;
    // After `videos_`, which its checks use.
    VideoChecksAhead videos_ahead_;
    QStringList unhashed_media_;
    QStringList upcoming_videos_;
};

}  // namespace vantelo::publishing
