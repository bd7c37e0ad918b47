#include "shell/startup/records_check.h"

#include "base/text.h"

namespace vantelo::shell {
namespace {

void check_journal(PublishRecordStore& records, RecordsCheck& check) {
    const JournalCheck journal = records.check_against_journal();
    if (journal.restored > 0) {
        check.log_lines.append(fmt("发布记录库缺少 {} 条记录，已按发布日志恢复；发布成功的行已重新加入任务表格清理队列",
                                   journal.restored));
    }
    if (journal.journaled > 0) check.log_lines.append(fmt("已把 {} 条发布记录补记到发布日志", journal.journaled));
}

void mend_ended_runs(PublishRecordStore& records, RecordsCheck& check) {
    const EndedRunsMend mend = records.mend_records_of_ended_runs();
    if (mend.settled_by_success > 0) {
        check.log_lines.append(
            fmt("已合并 {} 条点击发布时写下、之后已确认发布成功的待确认记录", mend.settled_by_success));
    }
    if (mend.never_clicked > 0) {
        check.log_lines.append(
            fmt("{} 条记录写于点击发布之前、点击没有送达页面，已改为失败；这些行保持待发布，再次启动任务时照常发布",
                mend.never_clicked));
    }
}

}  // namespace

RecordsCheck check_publish_records(PublishRecordStore& records) {
    RecordsCheck check;
    for (const auto& step : {check_journal, mend_ended_runs}) {
        try {
            step(records, check);
        } catch (const std::exception& error) {
            check.log_lines.append(fmt("发布记录暂未核对：{}", error_message(error)));
        }
    }
    try {
        if (const QStringList notices = records.replacement_notices(); !notices.isEmpty()) {
            check.notice = notices.join('\n') +
                           "\n\n为避免重复发布，在您确认本提示之前不会发布任何内容。请在“发布记录”页面核对最近的记录，"
                           "必要时到抖音创作者中心的作品管理中核对最近的作品，然后再启动任务。";
        }
    } catch (const std::exception& error) {
        check.log_lines.append(fmt("发布记录库的提示暂未读取：{}", error_message(error)));
    }
    return check;
}

}  // namespace vantelo::shell
