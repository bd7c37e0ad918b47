#include "violation/scan/work_removal.h"

#include <map>

#include "violation/page/evidence.h"
#include "violation/page/work_deleter.h"
#include "violation/page/work_search.h"

namespace vantelo::violation {

Removal remove_work(const ManagePage& list, ViolationRecordStore& records, const ViolationRecord& record,
                    const ViolationSettings& settings, const QString& data_root, const QString& failed_status,
                    const QString& located_line) {
    const SearchOutcome search = search_work_card(list, record);
    if (!search.card)
        return {{search.kind == SearchOutcome::Kind::Unsafe ? status::NEEDS_OPERATOR : failed_status, search.message}};

    list.visit().log(located_line);
    const QString evidence = settings.save_evidence ? save_evidence(list, data_root, record) : QString();
    const DeleteResult result = delete_work(list, record, *search.card);
    if (!result.may_have_deleted()) return {{failed_status, result.message, evidence}, true};
    records.note_deletion(record);
    static const std::map<DeleteResult::Outcome, QString> STATUSES = {
        {DeleteResult::Outcome::Deleted, status::DELETED},
        {DeleteResult::Outcome::StillListed, status::DELETED_STILL_LISTED},
        {DeleteResult::Outcome::Unknown, status::DELETION_UNCONFIRMED}};
    return {{STATUSES.at(result.outcome), result.message, evidence}, true};
}

void restore_list(const ManagePage& list) {
    try {
        if (!list.visit().stopped()) list.restore();
    } catch (const Error& error) {
        list.visit().log("内容管理页恢复失败：" + error_sentence(error));
    }
}

}  // namespace vantelo::violation
