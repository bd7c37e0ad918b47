// The one click of "发布", and the wait for its outcome, which only reads. All throw StepFailure.
#pragma once

#include "creator_page/step_context.h"
#include "creator_page/submit_guard.h"

namespace vantelo::creator_page {

void submit_video_publish(const StepContext& step, SubmitGuard& guard, const QString& media_path);
void submit_image_publish(const StepContext& step, SubmitGuard& guard, const QString& media_path);
// For image posts too.
void wait_video_publish_completion(const StepContext& step, Seconds limit);

}  // namespace vantelo::creator_page
