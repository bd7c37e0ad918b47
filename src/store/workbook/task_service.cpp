#include "store/workbook/task_service.h"

#include <QHash>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/data_root.h"
#include "store/workbook/edit_lock.h"
#include "store/workbook/task_sheet.h"

namespace vantelo {
namespace {

const QString EXCEL_LOCK_PREFIX = "~$";

QString name_of(const NewTask& task) {
    const QStringList& accounts = task.content.accounts;
    const QString after_accounts =
        accounts.size() == 1 ? accounts[0] : fmt("{}等{}个账号", accounts[0], accounts.size());
    return first_non_empty({trim(task.task_name), after_accounts});
}

AccountMaterials materials_of(const NewTask& task) {
    const MediaType kind = task.content.settings.media_type;
    const bool given = task.scanned_files || task.account_materials;
    const QStringList files = given ? task.scanned_files.value_or(QStringList()) : scan_materials(task.folder, kind);
    require_accounts(task.content.accounts);
    const ResolvedMaterials materials = resolve_account_materials(files, task.content.accounts, task.account_materials);
    if (materials.files.isEmpty()) {
        throw ValueError(fmt("所选文件夹及子文件夹内没有可发布的{}。", kind == MediaType::Image ? "图片" : "视频"));
    }
    return materials.by_account;
}

}  // namespace

TaskService::TaskService(const QString& app_dir, const QString& data_dir, const Clock& clock)
    : task_dir_(data_tasks_dir(platform::resolve_path(data_dir.isEmpty() ? inherited_data_root(app_dir) : data_dir))),
      template_path_(join_path(app_dir, "assets", "任务表格模板.xlsx")),
      clock_(&clock) {
    platform::make_directories(task_dir_);
}

QStringList TaskService::task_files() const {
    QStringList paths;
    for (const TaskFile& task : listed_task_files()) paths << task.path;
    return paths;
}

std::vector<TaskFile> TaskService::listed_task_files() const {
    const std::vector<platform::FolderFile> files = platform::folder_files(task_dir_);
    QHash<QString, const platform::FileTimes*> times;
    QHash<QString, const platform::FileTimes*> folded_times;
    for (const platform::FolderFile& file : files) {
        times.insert(file.name, &file.times);
        folded_times.insert(fold_case(file.name), &file.times);
    }
    // A lock file whose name differs only in case is the workbook's own where the file system ignores case: it says.
    const auto lock_times = [&](const QString& name) -> std::optional<platform::FileTimes> {
        const QString lock = lock_file_name(name);
        if (const platform::FileTimes* listed = times.value(lock)) return *listed;
        if (!folded_times.contains(fold_case(lock))) return {};
        return platform::file_times(join_path(task_dir_, lock));
    };
    std::vector<std::tuple<qint64, QString, QString, qint64>> tasks;
    for (const platform::FolderFile& file : files) {
        const QString& name = file.name;
        if (!name.endsWith(".xlsx", Qt::CaseInsensitive) || name.startsWith('.') || name.startsWith(EXCEL_LOCK_PREFIX))
            continue;
        tasks.emplace_back(task_creation_msecs(file.times, lock_times(name)), fold_case(name),
                           join_path(task_dir_, name), file.times.modified);
    }
    std::sort(tasks.begin(), tasks.end());
    std::vector<TaskFile> listed;
    for (const auto& [created, name, path, modified] : tasks) listed.push_back({path, modified});
    return listed;
}

QString TaskService::safe_task_name(const QString& task_name) {
    static const QRegularExpression FORBIDDEN = regex(R"([<>:"/\\|?*\x00-\x1F])");
    if (trim(trim(task_name).remove(FORBIDDEN), " .").isEmpty()) throw ValueError("任务名称不能只包含文件名禁用字符。");
    return trim(trim(task_name).replace(FORBIDDEN, "_"), " .");
}

QString TaskService::task_path_for_name(const QString& task_name) const {
    return task_dir_ + "/" + safe_task_name(task_name) + ".xlsx";
}

TaskRows TaskService::read_task(const QString& path) {
    if (file_name(path).startsWith(EXCEL_LOCK_PREFIX)) throw ValueError("Excel 临时锁文件不是任务表格。");
    return read_task_file(path);
}

QStringList TaskService::account_names_from_rows(const TaskRows& rows) {
    QStringList names;
    for (const TaskRow& row : rows) names << row.account();
    names.removeDuplicates();
    names.removeAll({});
    return names;
}

xlsx::Workbook TaskService::open_template() const {
    if (!QFileInfo::exists(template_path_)) return blank_task_workbook();
    xlsx::Workbook workbook = xlsx::Workbook::open(template_path_);
    workbook.name_anonymous_comments("用户");
    return workbook;
}

QString TaskService::generate(const NewTask& task) const {
    const AccountMaterials materials = materials_of(task);
    const QString path = task_path_for_name(name_of(task));

    xlsx::Workbook workbook = open_template();
    xlsx::Sheet& sheet = workbook.sheet();
    write_task_rows(sheet, task.content, materials, clock_->now());
    apply_dropdowns(sheet);
    apply_auto_filter(sheet);
    style_new_task_sheet(sheet);
    try {
        save_new_task_workbook(workbook, path);
    } catch (const FileExistsError&) {
        throw FileExistsError(
            fmt("任务“{}”已经存在。请返回第 1 步修改任务名称；如确实不再需要原任务，请先在任务列表中删除原任务。",
                file_stem(path)));
    }
    return path;
}

}  // namespace vantelo
