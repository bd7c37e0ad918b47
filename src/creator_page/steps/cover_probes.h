// Reads the cover editor and the cover tiles of the upload page. A probe that fails reports a state that is never
// ready.
#pragma once

#include "browser/page.h"

namespace vantelo::creator_page {

enum class CoverOrientation { Vertical, Horizontal };
// "竖封面" or "横封面"
QString cover_label(CoverOrientation orientation);

inline const auto COVER_TILE = browser::Locator::class_prefix("coverControl-");
inline const auto COVER_TILE_TIP = browser::Locator::class_prefix("cover-tip-");
inline const auto COVER_TILE_PICTURE = browser::Locator::class_prefix("background-");
inline const auto COVER_UPLOAD_ENTRY = browser::Locator::class_prefix("semi-upload upload");

struct CoverDialogState {
    bool dialog_visible = false;
    bool processing = false;
    bool finish_enabled = false;
    bool finish_clickable = false;
    int ready_preview_count = 0;
    // Changes with what the phone preview shows.
    QString preview_token;
    std::optional<CoverOrientation> active_orientation;
    QString state_script_error;
    QStringList loading_reasons;

    bool phone_preview_ready() const { return ready_preview_count > 0; }
    bool can_finish() const { return !processing && finish_clickable; }
    Json to_json() const;
};

struct CoverControlState {
    int visible_count = 0;
    // Changes with the pictures on the tiles.
    QString fingerprint;
};

// The quick test, by the dialog's texts.
bool cover_dialog_visible(const browser::Page& page);
CoverDialogState cover_dialog_state(const browser::Page& page);
CoverControlState cover_control_state(const browser::Page& page);
// From the call of the first on, the page's messages of a cover that failed; the second gives them.
void watch_cover_failure_messages(const browser::Page& page);
QStringList cover_failure_messages(const browser::Page& page);

}  // namespace vantelo::creator_page
