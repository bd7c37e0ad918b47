// Deletes one work for good. It counts as deleted from the platform's own notice on, and is never clicked after it.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

struct DeleteResult {
    // The platform said "删除成功".
    bool deleted = false;
    // And yet the list still shows the work, or one that cannot be told from it.
    bool still_listed = false;
    QString message;
};

// `card` is what search_work_card found. The control is clicked only with the pointer, on screen, and the prompt is
// confirmed only while its card and the work it names are still the record's. Never throws. After a failure the page
// may still hold a prompt, so it must be restored before the next work.
DeleteResult delete_work(const ManagePage& list, const ViolationRecord& record, bool verify,
                         const browser::Element& card);

}  // namespace vantelo::violation
