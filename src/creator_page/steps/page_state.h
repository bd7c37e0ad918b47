// One reading of the upload page: what it says, and how far its video has come.
#pragma once

#include "creator_page/step_context.h"
#include "store/rules/page_analysis.h"

namespace vantelo::creator_page {

struct PageState {
    // Of the page's text without our own captions.
    PageAnalysis analysis;
    // Set when the probe failed; everything else is empty then.
    QString browser_error;

    bool publish_enabled = false;
    bool editor_ready = false;
    bool empty_upload_visible = false;
    bool media_attached = false;
    bool video_preview_ready = false;
    bool upload_activity_visible = false;
    int selected_file_count = 0;
    int video_preview_count = 0;
    QString upload_activity_text;
    QString upload_status_text;
};

PageState creator_page_state(const StepContext& step);
// Throws StepFailure when the probe fails.
PageState read_page(const StepContext& step);

enum class UploadPhase { Empty, Uploading, Complete, Processing, Transition };
UploadPhase video_upload_phase(const PageState& state);
bool video_upload_state_ready(const PageState& state);

// Throws StepFailure when the page shows something that keeps a post from being published.
void detect_publish_blocker(const PageState& state);

}  // namespace vantelo::creator_page
