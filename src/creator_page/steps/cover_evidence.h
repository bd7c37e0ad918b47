// Saves a screenshot and a summary when the cover editor holds up an account.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// Under "assets".
inline const QString COVER_FAILURE_EVIDENCE_DIRNAME = "封面失败证据";

struct CoverEvidence {
    struct Context {
        QString account;
        int row = 1;
        QString media;
    };

    // Empty: nothing is saved.
    QString folder;
    std::optional<Context> context = {};

    // Saves as much as it can, and never fails its caller.
    void capture_cover_failure_evidence(const StepContext& step, const QString& reason, const Json& cover_state) const;
};

}  // namespace vantelo::creator_page
