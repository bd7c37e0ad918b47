#include "pages/import/ui/import_flow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProgressBar>
#include <QScopeGuard>

#include "base/background_job.h"
#include "base/text.h"
#include "pages/import/legacy_installation.h"
#include "pages/import/migration.h"
#include "platform/files.h"
#include "shell/ui/widgets.h"

namespace vantelo::pages {
namespace {

// It cannot be closed: the import cannot be cancelled.
class ImportProgressDialog : public QDialog {
public:
    explicit ImportProgressDialog(QWidget* window) : QDialog(window) {
        setWindowTitle("旧版账号导入");
        setMinimumWidth(620);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
        layout->addWidget(bar_);
    }

    // Throws what the import threw.
    ImportReport migrate_user_data_with_progress(const QString& source, const QString& target, const Clock& clock) {
        std::optional<ImportReport> report;
        QString failure = "迁移任务没有返回有效结果。";
        const auto work = [=, this, &clock](const BackgroundJob& job) {
            return migrate_user_data(source, target, clock, [&](int percent, const QString& message) {
                job.post([=, this] {
                    bar_->setValue(percent);
                    label_->setText(message);
                });
            });
        };
        const auto job = BackgroundJob::start(
            this, work,
            [&](ImportReport result) {
                report = std::move(result);
                accept();
            },
            [&](const std::exception& error) {
                failure = error_message(error);
                accept();
            });
        exec();
        // When the program quits, the loop ends early.
        job.wait(FOREVER);
        QCoreApplication::sendPostedEvents();
        if (!report) throw RuntimeError(failure);
        return *report;
    }

    void reject() override {}

private:
    QLabel* label_ = shell::make_label("正在准备迁移…");
    QProgressBar* bar_ = new QProgressBar;
};

bool refused_as_busy(const ImportSurroundings& around) {
    if (!around.busy()) return false;
    around.prompts.warning("暂时无法导入",
                           "请先停止或等待正在运行和排队中的发布任务、巡检和账号操作结束，再导入旧版账号。");
    return true;
}

QString confirmation(const LegacyInstallation& source, const LegacySummary& summary, const QString& data_root,
                     bool same_root) {
    const int accounts = static_cast<int>(source.accounts.size());
    return fmt(
        "已识别版本：{}\n账号：{} 个；完整Profile：{} 个；缺失：{} 个；可恢复登记：{} 个。\n\n将从以下目录复制用户数据：\n{}\n\n当前软件数据目录：\n{}\n\n{}\n请先关闭旧版软件和它打开的账号浏览器，然后开始导入。",
        source.kind, accounts, summary.complete_profiles, accounts - summary.complete_profiles,
        summary.recoverable_profiles, source.root, data_root,
        same_root
            ? "检测到旧版账号与当前软件位于同一目录。程序会把“抖音账号目录”中的完整Profile复制到当前“账号文件夹”，并重新登记当前账号文件夹中清单缺失的账号；旧目录不会被修改或删除。"
            : "账号将完整复制，不再依赖旧版目录；旧版目录不会被修改或删除。");
}

QString closing_advice(const ImportReport& report, bool same_root) {
    QStringList lines;
    if (!report.changed_networks.isEmpty())
        lines << fmt("以下账号加入了已有分组，网络设置与旧版不同，请先核对代理：{}。",
                     report.changed_networks.join("、"));
    if (!report.left_behind.isEmpty())
        lines << fmt("以下文件在当前软件中已有不同内容或无法读取，没有导入，请不要删除旧版目录：{}。",
                     report.left_behind.join("、"));
    if (report.source_independent) {
        lines
            << (same_root
                    ? "旧版Profile已复制到当前“账号文件夹”，原“抖音账号目录”仍完整保留。请重新读取全部账号并确认登录正常；程序不会自动删除旧目录。"
                    : "数据已完整复制到当前软件目录。重新读取全部账号并确认登录正常后，可以删除旧版软件目录。");
    } else if (report.missing_profiles > 0 || report.accounts == 0) {
        lines << "仍有账号缺少完整Profile，暂时不能删除旧版目录；请根据缺失账号补齐后再次导入。";
    }
    return lines.join('\n');
}

ImportReport run_import(const ImportSurroundings& around, const QString& source_root, QWidget* window) {
    around.set_schedule_held(true);
    const auto release_schedule = qScopeGuard([&] { around.set_schedule_held(false); });
    around.store.save();
    auto hold = around.store.hold_saves();
    const ImportReport report = ImportProgressDialog(window).migrate_user_data_with_progress(
        source_root, around.paths.user_data_root, around.clock);
    around.store.load();
    hold.release();
    for (const QString& workbook : report.dropped_cleanups)
        around.log.append_log(fmt("导入时已丢弃指向“任务表格目录”以外表格的行清理请求：{}", workbook));
    around.views.refresh_accounts();
    around.views.refresh_poi_library();
    around.views.refresh_runtime_views();
    return report;
}

}  // namespace

void import_old_user_data(const ImportSurroundings& around, QWidget* window) {
    shell::Prompts& prompts = around.prompts;
    if (refused_as_busy(around)) return;
    const QString former = previous_fixed_user_data_root();
    const QString folder =
        prompts.choose_folder("选择包含旧版账号的 V2.1.4 或 V3 软件目录",
                              QFileInfo(former).isDir() ? former : parent_path(around.paths.app_dir));
    if (folder.isEmpty()) return;

    LegacyInstallation source;
    try {
        source = read_legacy_payload(folder);
    } catch (const Error& error) {
        return prompts.critical("无法识别旧版账号",
                                "所选目录不是可导入的 V2.1.4/V3 软件目录。\n\n原因：" + error.message());
    }
    const LegacySummary summary = inspect_legacy_installation(source);
    const bool same_root = platform::path_key(source.root) == platform::path_key(around.paths.user_data_root);
    if (same_root && summary.legacy_profiles == 0 && summary.recoverable_profiles == 0)
        return prompts.information("无需导入", "所选目录已经是当前软件数据目录。");
    if (!prompts.question(fmt("确认导入 {} 账号", source.kind),
                          confirmation(source, summary, around.paths.user_data_root, same_root)) ||
        refused_as_busy(around))
        return;

    try {
        const ImportReport report = run_import(around, source.root, window);
        prompts.information(
            "旧版账号导入完成",
            fmt("来源版本：{}。\n账号 {} 个，完整Profile {} 个，任务表格 {} 个，记录数据库 {} 个。\n缺少完整Profile {} 个。\n\n{}",
                source.kind, report.accounts, report.profiles, report.tasks, report.databases, report.missing_profiles,
                closing_advice(report, same_root)));
    } catch (const Error& error) {
        prompts.critical(
            "旧版账号导入失败",
            fmt("导入没有完成，但旧账号数据没有被修改或删除。\n\n旧账号仍保存在：\n{}\n\n失败原因：{}\n\n请关闭旧版软件及它打开的账号浏览器后重试；也可在账号中心点击“打开原C盘旧账号目录”直接查看。",
                source.root, error.message()));
    }
}

}  // namespace vantelo::pages
