#include "store/workbook/row_clearing.h"

#include "base/text.h"
#include "platform/files.h"
#include "store/workbook/task_sheet.h"

namespace vantelo {
namespace {

// Account name and media key.
using Post = std::pair<QString, QString>;

Post post_of(const QString& account, const QString& media) {
    const QString path = trim(media);
    return {trim(account), path.isEmpty() ? QString() : platform::path_key(path)};
}

// Reads the sheet as it is at each call, so a row that was emptied meanwhile no longer matches.
class RowFinder {
public:
    explicit RowFinder(const xlsx::Sheet& sheet) : sheet_(sheet), headers_(sheet) {
        headers_.require_account_and_media();
    }

    std::optional<int> find(const TaskRowCleanup& request) {
        const Post wanted = post_of(request.account_name, request.media_path);
        const int own_row = std::clamp(request.row_index, 0, xlsx::MAX_ROW) + FIRST_DATA_ROW;
        if (matches(own_row, wanted)) return own_row;
        for (auto [entry, end] = rows_by_post().equal_range(wanted); entry != end; ++entry) {
            if (matches(entry->second, wanted)) return entry->second;
        }
        return std::nullopt;
    }

private:
    Post post_in(int row) const {
        return post_of(sheet_.text(row, headers_[TaskColumn::Account]), sheet_.text(row, headers_[TaskColumn::Media]));
    }

    bool matches(int row, const Post& wanted) const {
        const auto [account, media] = post_in(row);
        return !media.isEmpty() && (wanted.first.isEmpty() || wanted.first == account) &&
               (wanted.second.isEmpty() || wanted.second == media);
    }

    // Made on first need: each key costs a look at the disk.
    const std::multimap<Post, int>& rows_by_post() {
        if (!rows_by_post_) {
            rows_by_post_.emplace();
            for (const int row : rows_with_media(sheet_, headers_[TaskColumn::Media])) {
                rows_by_post_->emplace(post_in(row), row);
            }
        }
        return *rows_by_post_;
    }

    const xlsx::Sheet& sheet_;
    TaskHeaders headers_;
    std::optional<std::multimap<Post, int>> rows_by_post_;
};

}  // namespace

RowClearingResult clear_task_rows_contents(const QString& path, const std::vector<TaskRowCleanup>& requests) {
    RowClearingResult result;
    if (requests.empty()) return result;

    const WorkbookEditLock lock(path);
    xlsx::Workbook workbook = open_task_workbook(path);
    RowFinder finder(workbook.sheet());
    for (const TaskRowCleanup& request : requests) {
        if (const std::optional<int> row = finder.find(request)) {
            workbook.sheet().clear_row(*row);
            result.cleared_excel_rows.push_back(*row);
        } else {
            result.missing_requests.push_back(request);
        }
    }
    if (!result.cleared_excel_rows.empty()) replace_task_workbook(workbook, lock);
    return result;
}

int clear_task_row_contents(const QString& path, int row_index, const QString& expected_account,
                            const QString& expected_media) {
    const RowClearingResult result = clear_task_rows_contents(
        path, {{.row_index = row_index, .account_name = expected_account, .media_path = expected_media}});
    if (result.cleared_excel_rows.empty()) throw ValueError("任务表格中没有找到与已发布素材完全匹配的任务行。");
    return result.cleared_excel_rows.front();
}

}  // namespace vantelo
