#include "pages/import/migration.h"

#include <QDir>

#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "pages/import/config_merge.h"
#include "pages/import/import_files.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "store/captions/caption_item.h"
#include "store/config/json_edits.h"
#include "store/records/publish_record_store.h"

namespace vantelo::pages {
namespace {

using platform::path_key;

constexpr qint64 FREE_SPACE_MARGIN = 256 << 20;

class Migration {
public:
    Migration(LegacyInstallation source, QString target, const Clock& clock, const MigrationProgress& progress)
        : source_(std::move(source)),
          target_(std::move(target)),
          clock_(clock),
          progress_(progress),
          current_(as_object(parse_json(platform::read_file(data_config_path(target_))))) {
        arrivals_.root = target_;
    }

    ImportReport run() {
        migration_progress(progress_, 8, "正在核对账号和完整浏览器数据…");
        require_usable_source();
        require_free_space();
        migration_progress(progress_, 12, "磁盘空间检查通过，准备复制账号数据…");
        import_accounts();
        migration_progress(progress_, 72, "账号数据复制完成，正在迁移任务表格…");
        if (!same_root()) import_workbooks();
        migration_progress(progress_, 82, "正在迁移发布记录和违规记录…");
        import_databases();
        migration_progress(progress_, 94, "正在验证当前软件数据目录…");
        commit();
        migration_progress(progress_, 100, "旧版数据迁移完成。");
        return report_;
    }

private:
    bool same_root() const { return path_key(source_.root) == path_key(target_); }
    bool needs_copy(const QString& profile) const { return !platform::is_within(profile, data_profiles_dir(target_)); }

    void require_usable_source() const {
        if (!source_.accounts.empty() &&
            std::ranges::none_of(source_.accounts, profile_is_complete, &DetectedAccount::profile)) {
            throw RuntimeError(
                "旧版配置可以读取，但没有找到对应的完整Chrome Profile。\n只复制 ini/assets 配置不包含登录状态；请选择包含账号目录的旧版软件根目录。");
        }
        QStringList profiles;
        for (const DetectedAccount& account : source_.accounts) profiles.append(account.profile().toLower());
        for (const platform::ProcessInfo& process : platform::list_processes()) {
            if (process.id != platform::current_process_id() &&
                contains_any(QDir::fromNativeSeparators(process.arguments.join(' ')).toLower(), profiles)) {
                throw RuntimeError("检测到旧版账号浏览器仍在运行，请先关闭旧版软件和账号浏览器后再迁移。");
            }
        }
    }

    void require_free_space() {
        for (const DetectedAccount& account : source_.accounts) {
            if (profile_is_complete(account.profile()) && needs_copy(account.profile()))
                report_.required_bytes += copy_size(account.profile());
        }
        if (!same_root()) {
            report_.required_bytes += copy_size(data_tasks_dir(source_.root));
            for (const QString& name : DATABASE_NAMES) report_.required_bytes += copy_size(source_database(name));
        }
        if (platform::free_space(target_) < report_.required_bytes + FREE_SPACE_MARGIN) {
            throw RuntimeError("当前软件数据目录所在磁盘空间不足，已停止迁移；旧版数据未修改。");
        }
    }

    // Null when no row of the current document passes.
    template <typename Test>
    Json current_row(Test test) const {
        const Json& rows = as_array(member(current_, "accounts"));
        const auto found = std::find_if(rows.begin(), rows.end(), test);
        return found == rows.end() ? Json() : *found;
    }

    static bool names_folder(const Json& row, const char* key, const QString& folder) {
        return !trimmed_text(row, key).isEmpty() && path_key(trimmed_text(row, key)) == path_key(folder);
    }

    void import_accounts() {
        std::set<int> ports;
        for (const Json& row : as_array(member(current_, "accounts"))) ports.insert(to_int(member(row, "port")));
        assign_missing_ports(source_.accounts, ports);

        const double count = static_cast<double>(source_.accounts.size());
        for (int position = 0; const DetectedAccount& account : source_.accounts) {
            const double percent = 15 + 55 * position++ / count;
            if (!profile_is_complete(account.profile())) {
                ++report_.missing_profiles;
                continue;
            }
            const Json earlier = current_row([&](const Json& row) {
                return names_folder(row, "migration_source_profile", account.profile()) && has_profile_folder(row);
            });
            arrivals_.accounts.push_back(earlier.is_null() ? import_account(account, percent) : earlier);
            ++report_.accounts;
        }
    }

    Json import_account(const DetectedAccount& account, double percent) {
        Json row =
            current_row([&](const Json& known) { return names_folder(known, "profile_dir", account.profile()); });
        if (row.is_null()) {
            row = current_row([&](const Json& known) {
                return !has_profile_folder(known) && name_key(trimmed_text(known, "name")) == name_key(account.name());
            });
        }
        for (const auto& [key, value] : account.row.items()) {
            if (!is_blank(value) || !row.contains(key)) row[key] = value;
        }
        if (needs_copy(account.profile())) {
            migration_progress(progress_, percent, fmt("正在复制账号 {} 的完整Profile…", account.name()));
            row["profile_dir"] = files_.copy_profile(account.profile(), data_profiles_dir(target_), account.name());
            ++report_.profiles;
        }
        row["migration_source_profile"] = account.profile();
        row["status"] = "检测未完成";
        row["status_detail"] = "已复制到当前软件数据目录，请重新读取账号信息";
        return row;
    }

    void import_workbooks() {
        for (const QFileInfo& workbook :
             QDir(data_tasks_dir(source_.root)).entryInfoList({"*.xlsx"}, QDir::Files | QDir::NoSymLinks)) {
            const QString name = workbook.fileName();
            if (name.startsWith("~$") || name.startsWith('.')) continue;
            const QString place = join_path(data_tasks_dir(target_), name);
            if (!QFileInfo::exists(place)) {
                files_.copy_file(workbook.filePath(), place);
                ++report_.tasks;
            }
            (platform::read_file(place) == platform::read_file(workbook.filePath()) ? arrivals_.workbooks
                                                                                    : report_.left_behind)
                .append(name);
        }
    }

    QString source_database(const QString& name) const {
        const QString usual = join_path(data_assets_dir(source_.root), name);
        return QFileInfo(usual).isFile() ? usual : join_path(source_.root, name);
    }

    void import_databases() {
        const QString assets = data_assets_dir(target_);
        for (const QString& name : DATABASE_NAMES) {
            const QString source = source_database(name);
            const QString place = join_path(assets, name);
            if (!name.endsWith(".db") || !QFileInfo(source).isFile() || QFileInfo(source).isSymLink() ||
                path_key(source) == path_key(place) || !database_has_rows(source, assets))
                continue;
            const bool is_records = place == data_records_path(target_);
            const bool copied = files_.copy_database(source, place, [&](const QString& copy) {
                if (is_records) adapt_publish_records(copy);
            });
            report_.databases += copied;
            if (!copied) report_.left_behind.append(name);
            if (is_records) arrivals_.publish_records = copied;
        }
    }

    // Records name their workbook by its full path.
    void adapt_publish_records(const QString& copy) {
        const PublishRecordStore upgraded(copy, clock_);
        Database(copy, [&](SqlSession& sql) {
            for (const QString table : {"publish_records", "task_pool_rows", "task_row_cleanup_queue"}) {
                for (const QString& path : sql.select([](const SqlRow& row) { return row.text("task_path"); },
                                                      "SELECT DISTINCT task_path FROM " + table)) {
                    if (!arrivals_.workbooks.contains(media_file_name(path))) continue;
                    sql.execute("UPDATE OR REPLACE " + table + " SET task_path = ? WHERE task_path = ?",
                                join_path(data_tasks_dir(target_), media_file_name(path)), path);
                }
            }
            // A waiting clean-up must never empty a row of a workbook elsewhere: of the older installation, or of
            // wherever a path with ".." or a link leads. Each path is resolved before it is judged.
            const QString tasks = data_tasks_dir(target_);
            const auto requests = sql.select(
                [](const SqlRow& row) {
                    return std::pair{row.integer("id"), row.text("task_path")};
                },
                "SELECT id, task_path FROM task_row_cleanup_queue");
            for (const auto& [id, path] : requests) {
                if (platform::is_within(path, tasks)) continue;
                sql.execute("DELETE FROM task_row_cleanup_queue WHERE id = ?", id);
                report_.dropped_cleanups.append(path);
            }
        });
    }

    void commit() {
        const MergedConfig merged = merge_config(source_.document, current_, arrivals_);
        report_.changed_networks = merged.changed_networks;
        report_.source_independent =
            report_.accounts > 0 && report_.missing_profiles == 0 && report_.left_behind.isEmpty();

        report_.config_backup = data_config_path(
            join_path(target_, "迁移备份", clock_.now().toString("yyyyMMdd_HHmmss_") + random_hex_id().left(8)));
        platform::make_directories(parent_path(report_.config_backup));
        platform::copy_file(data_config_path(target_), report_.config_backup);

        files_.write_file(join_path(target_, "migration.json"), dump_json(import_record(), 2));
        platform::write_file_atomically(data_config_path(target_), dump_json(merged.document, 2));
        files_.commit();
    }

    Json import_record() const {
        return {{"source", source_.root},
                {"completed_at", format_timestamp(clock_.now())},
                {"accounts", report_.accounts},
                {"profiles", report_.profiles},
                {"missing_profiles", report_.missing_profiles},
                {"tasks", report_.tasks},
                {"databases", report_.databases},
                {"required_bytes", report_.required_bytes},
                {"config_backup", report_.config_backup},
                {"source_independent", report_.source_independent}};
    }

    LegacyInstallation source_;
    const QString target_;
    const Clock& clock_;
    const MigrationProgress& progress_;
    const Json current_;
    ImportFiles files_;
    Arrivals arrivals_;
    ImportReport report_;
};

}  // namespace

ImportReport migrate_user_data(const QString& source_folder, const QString& target_root, const Clock& clock,
                               const MigrationProgress& progress) {
    migration_progress(progress, 3, "正在识别旧版数据目录…");
    LegacyInstallation source = read_legacy_payload(source_folder);
    return Migration(std::move(source), ensure_user_data_layout(target_root), clock, progress).run();
}

}  // namespace vantelo::pages
