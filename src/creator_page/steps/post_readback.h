// The last look before the publish click: what the page will post, held against the row.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo::creator_page {

inline const QString READBACK_FAILURE = "发布前复核未通过";

// Before the first step: what the row and the task's settings ask the post to carry.
void expect_post(const StepContext& step, const TaskRow& row, bool image, const TaskSettings& settings = {});

// What the caption editor holds.
struct CaptionReading {
    struct Token {
        QString text;
        // The values of the token's attributes, in lower case. What they mean is the page's business; one that the
        // clicked candidate carried too ties the token to that candidate.
        QStringList marks;
    };
    QString text;
    std::vector<Token> tokens;
};

// One sentence for each difference between the caption editor and the post's record; empty when none.
QStringList caption_differences(const PostRecord& post, const CaptionReading& reading);

// Of these controls, those of the upload form itself: the ones that stand closest to its caption editor, in document
// order. All of them when the page shows no editor.
std::vector<browser::Element> of_upload_form(const std::vector<browser::Element>& controls);

// Throws StepFailure that names every difference, so that nothing is clicked. An option that the page changed after it
// was set is set once more and read again first.
void verify_post_before_click(const StepContext& step);

}  // namespace vantelo::creator_page
