// Deletes one work for good. It counts as deleted from the platform's own notice on, and is never clicked after it.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

struct DeleteResult {
    bool deleted = false;
    QString message;
};

// `card` is what search_work_card found. Never throws. After a failure the page may still hold a prompt, so it must be
// restored before the next work.
DeleteResult delete_work(const ManagePage& list, const ViolationRecord& record, bool verify,
                         const browser::Element& card);

}  // namespace vantelo::violation
