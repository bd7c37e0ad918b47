// Deletes one work for good. It counts as deleted from the platform's own notice on, and is never clicked after it.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

struct DeleteResult {
    enum class Outcome {
        // The work is as it was, as far as the page tells.
        NotDeleted,
        // The platform said "删除成功", and the list, loaded afresh, no longer shows the work.
        Deleted,
        // The platform said "删除成功", and yet the list loaded afresh shows the work, or one that cannot be told from
        // it.
        StillListed,
        // The deletion was confirmed, and what became of it is not known.
        Unknown,
    };

    Outcome outcome = Outcome::NotDeleted;
    QString message;

    // Whatever may have been deleted counts against the limits.
    bool may_have_deleted() const { return outcome != Outcome::NotDeleted; }
};

// `card` is what search_work_card found. The control is clicked only with the pointer, on screen, and the prompt is
// confirmed only while its card and the work it names are still the record's. Never throws. Leaves the page as the
// fresh look found it after a deletion; after anything else the page may still hold a prompt, so it must be restored
// before the next work.
DeleteResult delete_work(const ManagePage& list, const ViolationRecord& record, const browser::Element& card);

}  // namespace vantelo::violation
