// Hands a video to the upload page and waits for its preview. All throw StepFailure; none reloads the page.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

inline constexpr Seconds VIDEO_UPLOAD_ENTRY_TIMEOUT_SECONDS = 90s;
inline constexpr Seconds VIDEO_UPLOAD_ACCEPT_TIMEOUT_SECONDS = 120s;

void select_video_for_upload(const StepContext& step, const QString& path);
void wait_video_upload_started(const StepContext& step, const QString& path);
// Lasts as long as the upload is seen to make progress.
void wait_video_upload_ready(const StepContext& step, const QString& path);
void verify_video_before_submit(const StepContext& step, const QString& path);

}  // namespace vantelo::creator_page
