// Recognises the newest work in the text of an account's works list, which is how a submission is confirmed.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vantelo {

// The marker of a list that showed that the account has no works.
inline const QString EMPTY_WORKS_MARKER = "__EMPTY__";

// The first work of the list that is not pinned.
struct WorksSnapshot {
    // Its identity.
    QString marker;
    // Its creator_latest_work_marker.
    QString label;
};

// "{date}|{title}", the date alone when no title stands above it, or empty.
QString creator_latest_work_marker(const QString& body);
// The title of such a label, or empty.
QString listed_title(const QString& label);
std::optional<QDateTime> creator_marker_datetime(const QString& marker);

// Whether the work can be the one submitted at `submitted_after` (epoch seconds). `previous_marker` is the marker of
// the work that was confirmed last.
bool creator_snapshot_is_recent(const WorksSnapshot& snapshot, double submitted_after,
                                const QString& previous_marker = {});

}  // namespace vantelo
