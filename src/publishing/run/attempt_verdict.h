// Decides what the outcome of one attempt at a row means, from the routine's text and the state of the page.
#pragma once

#include "creator_page/routines.h"

namespace vantelo::publishing {

// In order of precedence.
enum class AttemptKind {
    Submitted,
    ConnectionLost,
    PlatformDailyLimit,
    LoginLost,
    SecurityVerification,
    // The location, the group buy or the automation itself failed.
    Anchor,
    Upload,
    Cover,
    Copywriting,
    // After the click, the site turned this row's post down on its card in the works list.
    Refused,
    // Nothing says whether the platform took the post.
    Unclear,
    // The record of the click could not be written, and so the click was not made.
    ClickUnrecorded,
};

struct AttemptVerdict {
    AttemptKind kind = AttemptKind::Unclear;
    // The failure text, never empty.
    QString detail;
    // The failure is known to precede the publish click, and a fresh page may cure it.
    bool retryable = false;
    bool groupbuy = false;
    bool mention = false;
    bool cover_hold = false;
};

// `clicked`: the row has used its publish click. `refusal_is_rows`: the work that the routine saw refused is this
// row's post; any other refusal proves nothing about it.
AttemptVerdict classify_attempt(const creator_page::RoutineResult& result, const SubmissionEvidence& evidence,
                                bool clicked, bool refusal_is_rows = false);

}  // namespace vantelo::publishing
