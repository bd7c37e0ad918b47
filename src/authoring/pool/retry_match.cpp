#include "authoring/pool/retry_match.h"

#include <QDir>
#include <algorithm>

#include "base/text.h"

namespace vantelo::authoring {

QString retry_identity_text(const QString& account_name) {
    static const QRegularExpression ZERO_WIDTH = regex(R"([\x{200B}-\x{200D}\x{2060}\x{FEFF}])");
    return trim(nfkc(account_name).remove(ZERO_WIDTH));
}

// From the text alone: the file may be gone, or lie on a drive that is slow to answer.
QString retry_media_key(const QString& media_path) {
    QString path = trim(media_path).replace('\\', '/');
    if (path.isEmpty()) return {};
    if (path == "~" || path.startsWith("~/")) path.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(QDir().absoluteFilePath(path)).replace('/', '\\').toLower();
}

RetryRowMatcher::RetryRowMatcher(const TaskRows& current_rows, const TaskRows& stored_rows) {
    for (const TaskRows* rows : {&stored_rows, &current_rows}) {
        for (const TaskRow& row : *rows) {
            candidates_by_account_[retry_identity_text(row.account())].push_back({row, retry_media_key(row.media())});
        }
    }
}

std::optional<TaskRow> RetryRowMatcher::resolve_retry_failure_row(const PublishRecord& record) const {
    const auto candidates = candidates_by_account_.constFind(retry_identity_text(record.account_name));
    if (candidates == candidates_by_account_.constEnd()) return {};
    const int id = std::max(0, record.row_index);
    const QString media_key = retry_media_key(record.media_path);

    auto match = std::ranges::find_if(*candidates, [&](const Candidate& candidate) {
        return candidate.row.index == id && (media_key.isEmpty() || candidate.media_key == media_key);
    });
    if (match == candidates->end() && !media_key.isEmpty()) {
        match = std::ranges::find(*candidates, media_key, &Candidate::media_key);
    }
    return match == candidates->end() ? std::nullopt : std::optional(match->row);
}

}  // namespace vantelo::authoring
