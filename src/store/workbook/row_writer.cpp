#include "store/workbook/row_writer.h"

#include <functional>

#include "base/text.h"
#include "store/rules/timing.h"
#include "store/workbook/task_sheet.h"

namespace vantelo {
namespace {

// The preserved cells of the rows that still have a post: by account, in sheet order.
using PreservedValues = QHash<QString, QList<TaskValues>>;

PreservedValues read_preserved(const xlsx::Sheet& sheet, const std::set<TaskColumn>& columns) {
    const TaskHeaders headers(sheet);
    PreservedValues preserved;
    if (columns.empty() || !headers.has(TaskColumn::Account) || !headers.has(TaskColumn::Media)) return preserved;
    for (const int row : rows_with_media(sheet, headers[TaskColumn::Media])) {
        TaskValues values;
        for (const TaskColumn column : columns) {
            if (headers.has(column)) values[column] = sheet.text(row, headers[column]);
        }
        preserved[trim(sheet.text(row, headers[TaskColumn::Account]))] << values;
    }
    return preserved;
}

struct PlannedPost {
    CaptionTarget target;
    // Among the posts of its account.
    int position = 0;
    // Empty unless the task is timed.
    QString slot;
};

std::vector<PlannedPost> plan_posts(const TaskContent& content, const AccountMaterials& materials,
                                    const QDateTime& now) {
    const TaskSettings& settings = content.settings;
    std::vector<PlannedPost> posts;
    for (const QString& account : content.accounts) {
        const QStringList media = materials[account];
        QStringList schedule;
        if (settings.timed() && !media.isEmpty()) {
            schedule =
                build_timed_publish_schedule(settings.timed_hour_counts, media.size(), now, settings.timed_start_date);
        }
        for (int position = 0; position < media.size(); ++position) {
            posts.push_back({{account, media[position]}, position, schedule.value(position)});
        }
    }
    return posts;
}

// Each row is planned and handed on in turn, so that a large task never holds all its rows' cells at once. A row's
// texts point into the rules, the posts and what the row keeps, which last until it is handed on.
void plan_rows(const TaskContent& content, const std::vector<PlannedPost>& posts, const PreservedValues& preserved,
               const std::function<void(const TaskTexts&)>& take) {
    using enum TaskColumn;
    const RowValues rules(content);
    std::vector<CaptionTarget> targets;
    targets.reserve(posts.size());
    for (const PlannedPost& post : posts) targets.push_back(post.target);
    const auto captions = assign_copywriting_items(content.copywriting_items, targets, content.copywriting_strategy);
    const QString publish_time = content.defaults.value(PublishTime, PUBLISH_MODE_NOW);
    static const QString none;

    for (int id = 0; id < static_cast<int>(posts.size()); ++id) {
        const PlannedPost& post = posts[id];
        TaskTexts row = rules.texts_for_row(id, captions[id]);
        const auto cell = [&row](TaskColumn column) -> const QString*& { return row[static_cast<size_t>(column)]; };
        const auto text = [&](TaskColumn column) -> const QString& { return cell(column) ? *cell(column) : none; };
        // The rules' cells win over these three, which they rarely hold.
        if (!cell(Account)) cell(Account) = &post.target.account;
        if (!cell(Media)) cell(Media) = &post.target.video;
        if (!cell(PublishTime)) cell(PublishTime) = &publish_time;
        TaskValues kept;
        if (const auto found = preserved.find(post.target.account); found != preserved.end()) {
            kept = found->value(post.position);
            for (auto entry = kept.cbegin(); entry != kept.cend(); ++entry) cell(entry.key()) = &entry.value();
        }
        const std::optional<QString> location = rules.location(text(MountType), text(MountValue), text(Caption), id);
        if (location) cell(MountValue) = &*location;
        const std::optional<QString> music = rules.music(id);
        if (music) cell(Music) = &*music;
        if (!post.slot.isEmpty()) cell(PublishTime) = &post.slot;
        take(row);
    }
}

}  // namespace

int write_task_rows(xlsx::Sheet& sheet, const TaskContent& content, const AccountMaterials& materials,
                    const QDateTime& now) {
    const std::vector<PlannedPost> posts = plan_posts(content, materials, now);
    const PreservedValues preserved = read_preserved(sheet, content.preserve_headers);

    for (const int row : sheet.row_numbers()) sheet.clear_row(row, TASK_COLUMN_COUNT);
    write_task_headers(sheet);
    int row = HEADER_ROW;
    // Taken once the first row is written, as nothing changes it after.
    std::optional<xlsx::RowStyle> data_style;
    plan_rows(content, posts, preserved, [&](const TaskTexts& texts) {
        if (++row > FIRST_DATA_ROW) {
            if (!data_style) data_style = sheet.row_style(FIRST_DATA_ROW, TASK_COLUMN_COUNT);
            sheet.set_row_style(row, *data_style);
        }
        static_assert(standard_column(TaskColumn{0}) == 1, "the texts go to the standard columns in their order");
        sheet.set_texts(row, texts);
    });
    return row;
}

void replace_task_materials(const WorkbookEditLock& lock, const TaskContent& content, const QStringList& files,
                            const std::optional<AccountMaterials>& account_materials, const Clock& clock) {
    require_accounts(content.accounts);
    const ResolvedMaterials materials = resolve_account_materials(files, content.accounts, account_materials);
    if (materials.files.isEmpty()) throw ValueError("重新选择的任务中没有可用素材。");

    xlsx::Workbook workbook = open_task_workbook(lock.workbook_path());
    xlsx::Sheet& sheet = workbook.sheet();
    sheet.delete_rows_after(write_task_rows(sheet, content, materials.by_account, clock.now()));
    apply_dropdowns(sheet);
    apply_auto_filter(sheet);
    replace_task_workbook(workbook, lock);
}

}  // namespace vantelo
