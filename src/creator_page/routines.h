// The two routines that publish one row on the creator centre's upload page.
#pragma once

#include "creator_page/legacy_adapter.h"

namespace vantelo::creator_page {

inline const QString VIDEO_UPLOAD_PATH = "/creator-micro/content/upload?enter_from=dou_web";
inline const QString IMAGE_UPLOAD_PATH = "/creator-micro/content/upload?default-tab=3";

inline constexpr Seconds VIDEO_TIME_LIMIT = 1800s;
inline constexpr Seconds IMAGE_TIME_LIMIT = 600s;

struct RoutineResult {
    enum class Status {
        // Submitted once, and the page confirmed it.
        Published,
        Stopped,
        Failed,
    };

    Status status = Status::Published;
    // The failure text; STOPPED_TEXT after a stop.
    QString detail = {};
    // When the site refused the post: what the works list showed of the refused work ("{date}|{title}").
    QString refused_work = {};

    bool published() const { return status == Status::Published; }
    bool stopped() const { return status == Status::Stopped; }
    bool operator==(const RoutineResult&) const = default;
};

// Configure the adapter for the row first. Both obey the adapter's stop, and throw only browser::DeadlineExceeded,
// when their time limit has passed; nothing touches the page after that.
RoutineResult runVideoTask(LegacyAdapter& adapter, const TaskRow& row, const browser::Page& page);
RoutineResult runImgTask(LegacyAdapter& adapter, const TaskRow& row, const browser::Page& page);

}  // namespace vantelo::creator_page
