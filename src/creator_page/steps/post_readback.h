// The last look before the publish click: what the page will post, held against the row.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_row.h"

namespace vantelo::creator_page {

inline const QString READBACK_FAILURE = "发布前复核未通过";

// Before the first step: what the row asks the post to carry.
void expect_post(const StepContext& step, const TaskRow& row, bool image);

// What the caption editor holds.
struct CaptionReading {
    struct Token {
        QString text;
        // Values of the token's attributes that name an id, in lower case.
        QStringList ids;
    };
    QString text;
    std::vector<Token> tokens;
};

// One sentence for each difference between the caption editor and the post's record; empty when none.
QStringList caption_differences(const PostRecord& post, const CaptionReading& reading);

// Throws StepFailure that names every difference, so that nothing is clicked.
void verify_post_before_click(const StepContext& step);

}  // namespace vantelo::creator_page
