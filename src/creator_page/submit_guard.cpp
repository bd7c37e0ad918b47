#include "creator_page/submit_guard.h"

#include "base/text.h"
#include "platform/files.h"

namespace vantelo::creator_page {

void SubmitGuard::set_current_media_identity(const QString& media_path, const QString& digest) {
    const QString hex = trim(digest).toLower();
    current_media_submission_key_ = hex.isEmpty() ? "path:" + platform::path_key(trim(media_path)) : "sha256:" + hex;
}

bool SubmitGuard::claim_publish_click(const QString& media_path) {
    if (current_media_submission_key_.isEmpty()) set_current_media_identity(media_path);
    if (current_media_publish_clicked()) return false;
    if (click_recorder_) click_recorder_();
    submitted_media_keys_.insert(current_media_submission_key_);
    return true;
}

}  // namespace vantelo::creator_page
