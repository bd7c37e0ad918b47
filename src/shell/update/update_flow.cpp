#include "shell/update/update_flow.h"

#include "base/random.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "shell/app_identity.h"
#include "shell/shutdown.h"

namespace vantelo::shell {
namespace {

QString installed_status(const QString& note) {
    return fmt("当前版本：{} · {}", APP_VERSION, note);
}

QString find_update_program(const AppPaths& paths) {
    QStringList checked;
    for (const QString& name :
         QStringList{UPDATE_HELPER_NAME, VERSIONED_UPDATE_HELPER_NAME} + LEGACY_UPDATE_HELPER_NAMES) {
        if (const QString path = join_path(paths.assets_dir(), name); QFileInfo(path).isFile()) return path;
        checked.append("assets\\" + name);
    }
    throw UpdateError(fmt("缺少独立更新程序（已检查：{}），无法安全替换主程序。", checked.join("、")));
}

}  // namespace

void launch_update_helper(const AppPaths& paths, const QString& package) {
    const QString program = find_update_program(paths);
    const QString process_id = QString::number(platform::current_process_id());
    // A copy runs, so that the package can replace the original.
    const QString copy =
        join_path(paths.update_cache_dir(),
                  platform::executable_name(fmt("updater-running-{}-{}", process_id, random_hex_id().left(8))));
    platform::make_directories(paths.update_cache_dir());
    platform::copy_file(program, copy);
    platform::Process::start({.program = copy,
                              .arguments = {"--package", package, "--install-dir", paths.app_dir, "--parent-pid",
                                            process_id, "--current-code", QString::number(APP_VERSION_CODE)},
                              .working_dir = paths.app_dir,
                              .detached = true});
}

UpdateFlow::UpdateFlow(AppPaths paths, const net::HttpClient& http, Prompts& prompts,
                       std::function<bool()> publishing_busy)
    : paths_(std::move(paths)),
      prompts_(prompts),
      publishing_busy_(std::move(publishing_busy)),
      status_(installed_status("腾讯云差分更新")) {
    try {
        update_client_.emplace(paths_.update_config_file(), InstalledVersion{APP_VERSION, APP_VERSION_CODE}, http);
    } catch (const UpdateError& error) {
        configuration_error_ = error.message();
    }
    automatic_check_.setSingleShot(true);
    connect(&automatic_check_, &QTimer::timeout, this, [this] { start_update_check(false); });
}

void UpdateFlow::schedule_automatic_check() {
    if (!update_client_ || update_client_->config().auto_check) automatic_check_.start(3500ms);
}

void UpdateFlow::start_update_check(bool manual) {
    if (busy()) {
        if (manual) prompts_.information("检查更新", "正在检查，请稍候。");
        return;
    }
    if (!update_client_) return update_check_failed(configuration_error_, manual);
    check_ = BackgroundJob::start(
        this, [client = *update_client_](const BackgroundJob& job) { return client.check(job.stop()); },
        [=, this](const std::optional<Release>& release) { update_check_finished(release, manual); },
        [=, this](const std::exception& error) { update_check_failed(error_message(error), manual); });
    set_status("正在检查腾讯云上的差分版本清单…");
}

void UpdateFlow::shut_down() {
    shutting_down_ = true;
    automatic_check_.stop();
    stop_for_shutdown(check_);
    stop_for_shutdown(download_);
}

void UpdateFlow::set_status(const QString& status) {
    status_ = status;
    emit status_changed();
}

void UpdateFlow::update_check_finished(const std::optional<Release>& release, bool manual) {
    if (shutting_down_) return;
    if (!release) {
        set_status(installed_status("已是最新版本"));
        if (manual) prompts_.information("检查更新", fmt("当前 {} 已是最新版本。", APP_VERSION));
        return;
    }
    set_status(fmt("发现新版本：{} · 已匹配当前版本差分包", release->version));
    if (operator_wants(*release) && !refused_for_jobs()) download_update_release(*release);
}

void UpdateFlow::update_check_failed(const QString& error, bool manual) {
    if (shutting_down_) return;
    set_status(installed_status("本次检查未完成"));
    if (manual) return prompts_.warning("检查更新失败", error);
    emit log("自动更新检查未完成：" + error);
}

bool UpdateFlow::operator_wants(const Release& release) {
    return prompts_.question(
        "发现新版本",
        fmt("新版本：{}\n差分大小：{}\n\n更新内容：\n{}\n\n只会下载并替换本次变化的程序内容；账号、任务表格、配置、发布记录和违规记录不会被覆盖。\n\n现在下载并安装吗？",
            release.version,
            release.package.size > 0 ? megabytes(release.package.size) + " MB" : "以服务器实际差分包为准",
            first_non_empty({release.notes, "本次为关键内容差分更新。"})));
}

bool UpdateFlow::refused_for_jobs() {
    if (!publishing_busy_()) return false;
    prompts_.warning("请先停止任务", "安装更新前请先停止正在运行和排队中的发布、巡检任务。");
    return true;
}

void UpdateFlow::download_update_release(const Release& release) {
    if (download_.running() || shutting_down_) return;
    const auto download = [this, client = *update_client_, release, paths = paths_](const BackgroundJob& job) {
        const auto progress = [&](qint64 received, qint64 total) {
            job.post([=, this] { update_download_progress(received, total); });
        };
        return client.download_best(release, paths.update_cache_dir(), paths.app_dir, progress, job.stop());
    };
    download_ = BackgroundJob::start(
        this, download, [this](const QString& package) { update_download_finished(package); },
        [this](const std::exception& error) { update_download_failed(error_message(error)); });
    emit status_changed();
}

void UpdateFlow::update_download_progress(qint64 received, qint64 total) {
    set_status("正在下载差分更新：" +
               (total > 0 ? fmt("{}%", std::min<qint64>(received * 100 / total, 100)) : megabytes(received) + " MB"));
}

void UpdateFlow::update_download_finished(const QString& package) {
    if (shutting_down_) return;
    set_status(installed_status("更新包已下载"));
    // A job may have been started during the download, and closing would end it in mid-post.
    if (refused_for_jobs()) return;
    set_status("差分包校验通过，正在启动独立更新程序…");
    try {
        launch_update_helper(paths_, package);
    } catch (const Error& error) {
        return prompts_.critical("无法安装更新", error.message());
    }
    emit handed_over();
}

void UpdateFlow::update_download_failed(const QString& error) {
    if (shutting_down_) return;
    set_status(installed_status("更新下载失败"));
    prompts_.critical("更新下载失败", error);
}

}  // namespace vantelo::shell
