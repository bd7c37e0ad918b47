// The two long waits of the cover editor. When one runs out, it saves evidence and its failure holds the account.
#pragma once

#include "creator_page/steps/cover_evidence.h"
#include "creator_page/steps/cover_probes.h"

namespace vantelo::creator_page {

inline constexpr Seconds COVER_UPLOAD_TIMEOUT_SECONDS = 300s;
inline constexpr Seconds COVER_FINISH_TIMEOUT_SECONDS = 120s;
inline constexpr Seconds COVER_THUMBNAIL_TIMEOUT_SECONDS = 30s;
inline constexpr int COVER_FINISH_MAX_CLICKS = 3;
inline constexpr Seconds COVER_FINISH_RETRY_INTERVAL_SECONDS = 3s;
inline constexpr int COVER_READY_STABLE_POLLS = 3;

struct CoverUpload {
    CoverOrientation orientation;
    QString path;
    // No other image follows, so the dialog may close by itself.
    bool last = true;
};

// Both waits throw StepFailure.
class CoverWaits {
public:
    // Make it before the editor opens: it remembers the tiles' pictures.
    CoverWaits(const StepContext& step, const CoverEvidence& evidence);

    // Also throws BrowserConnectionLost.
    void wait_cover_processing_ready(const CoverUpload& upload, const QString& token_before) const;

    enum class Thumbnail { MustChange, MayStay };
    void finish_cover_editor(Thumbnail thumbnail) const;

private:
    void accept_early_close(const CoverUpload& upload) const;
    void confirm_new_thumbnail(Seconds time_left, const CoverDialogState& state) const;
    bool wait_cover_thumbnail_confirmation(Seconds limit) const;
    void decline_other_cover() const;
    [[noreturn]] void hold_account(const QString& cause, const CoverDialogState& state) const;

    const StepContext& step_;
    const CoverEvidence& evidence_;
    const QString thumbnail_baseline_;
};

}  // namespace vantelo::creator_page
