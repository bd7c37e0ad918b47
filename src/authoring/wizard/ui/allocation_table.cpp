#include "authoring/wizard/ui/allocation_table.h"

#include "authoring/wizard/image_materials.h"
#include "base/path.h"
#include "base/text.h"
#include "shell/ui/widgets.h"
#include "store/workbook/task_service.h"

namespace vantelo::authoring {

constexpr int SHARES_COLUMN = 1;
constexpr int WORKBOOK_COLUMN = 2;

QStringList account_shares(const TaskDraft& draft) {
    const QStringList files = draft.files();
    // Published rows have left the workbook, but not the task.
    const int total = draft.edit && files == draft.edit->files ? draft.edit->progress.total : files.size();
    const int accounts = draft.accounts.size();
    QStringList shares;
    for (int position = 0; total > 0 && position < accounts; ++position) {
        shares << fmt("{} 条", total / accounts + (position < total % accounts ? 1 : 0));
    }
    return shares;
}

// Without a folder of its own, the chooser opens where the operator chose last.
QString chooser_start(const QString& folder) {
    return QFileInfo(folder).isDir() ? folder : QString();
}

// The name that generation will give the workbook. A name that cannot be one is refused when the task is generated.
static QString workbook_name(const QString& task_name) {
    try {
        return TaskService::safe_task_name(task_name) + ".xlsx";
    } catch (const ValueError&) {
        return task_name + ".xlsx";
    }
}

AllocationTable::AllocationTable(TaskDraft& draft, shell::Prompts& prompts) : draft_(draft), prompts_(prompts) {
    setObjectName("allocation");
    setEditTriggers(NoEditTriggers);
    verticalHeader()->setMinimumSectionSize(42);
    verticalHeader()->setDefaultSectionSize(44);
}

void AllocationTable::show_video_allocation() {
    reset_columns({"抖音账号", "分配视频数", "生成表格名称", "保存位置"});
    const QStringList shares = account_shares(draft_);
    const QString workbook = draft_.edit ? file_name(draft_.edit->path) : workbook_name(draft_.task_name);
    setRowCount(shares.size());
    for (int row = 0; row < shares.size(); ++row) {
        int column = 0;
        for (const QString& text : QStringList{draft_.accounts[row], shares[row], workbook, "任务表格目录"}) {
            set_text(row, column++, text);
            item(row, column - 1)->setToolTip(shell::plain_tool_tip(text));
        }
    }
    // The account names and the shares stay whole; the workbook's name, a file name, keeps its start and its end
    // where the room is short; spare width goes to the two names.
    using Kind = shell::ReadingColumns::Kind;
    video_columns_ = new shell::ReadingColumns(*this, {Kind::Name, Kind::Short, Kind::Name, Kind::Short});
    shell::elide_in_middle(*this, WORKBOOK_COLUMN);
    for (int column = 0; column < columnCount(); ++column) {
        const int whole = shell::widest_in_column(*this, column);
        video_columns_->set_text_widths(column, whole, column == WORKBOOK_COLUMN ? shell::name_least(*this, 0) : whole);
    }
    // "分配视频数" is wider than any share, and broken would break inside "视频".
    video_columns_->want_caption_whole(SHARES_COLUMN);
}

void AllocationTable::refresh_image_account_rows() {
    reset_columns({"抖音账号", "图片文件夹路径", "选择图片文件夹", "识别结果"});
    for (const int column : {0, 2}) horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    const bool previewed = !draft_.random_images() && !refresh_image_material_preview(draft_);
    const bool allocated = draft_.random_image_allocation_is_current();
    const auto statuses = previewed || allocated ? QMap<QString, QString>() : image_folder_statuses(draft_);
    for (const QString& account : draft_.accounts) {
        const int posts = draft_.image_account_materials.value(account).size();
        add_image_row(account, previewed   ? fmt("识别到 {} 个图文子文件夹", posts)
                               : allocated ? fmt("已分配 {} 条随机图文", posts)
                                           : statuses.value(account, "尚未选择"));
    }
    emit draft_.changed();
}

void AllocationTable::reset_columns(const QStringList& headers) {
    delete video_columns_;
    video_columns_ = nullptr;
    QAbstractItemDelegate* middle = itemDelegateForColumn(WORKBOOK_COLUMN);
    setItemDelegateForColumn(WORKBOOK_COLUMN, nullptr);
    delete middle;
    setRowCount(0);
    setColumnCount(headers.size());
    setHorizontalHeaderLabels(headers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void AllocationTable::set_text(int row, int column, const QString& text) {
    setItem(row, column, new QTableWidgetItem(text));
}

void AllocationTable::add_image_row(const QString& account, const QString& status) {
    auto* folder = new QLineEdit(draft_.settings.image_account_folders.value(account));
    folder->setReadOnly(true);
    folder->setPlaceholderText("请为该账号选择图片文件夹");

    const int row = rowCount();
    insertRow(row);
    set_text(row, 0, account);
    setCellWidget(row, 1, folder);
    setCellWidget(
        row, 2, shell::make_button("选择文件夹", {}, this, [this, account] { choose_account_image_folder(account); }));
    set_text(row, 3, status);
    item(row, 3)->setToolTip("随机图文使用根目录图片；自定义图文使用直接子文件夹。");
}

void AllocationTable::choose_account_image_folder(const QString& account) {
    QMap<QString, QString>& folders = draft_.settings.image_account_folders;
    const QString folder =
        prompts_.choose_folder(fmt("为 {} 选择图片文件夹", account), chooser_start(folders.value(account)));
    if (folder.isEmpty()) return;
    folders[account] = folder;
    refresh_image_account_rows();
}

}  // namespace vantelo::authoring
