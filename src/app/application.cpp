#include "app/application.h"

#include <QTimer>

#include "app/wiring.h"
#include "base/text.h"
#include "publishing/proxy/proxy_routes.h"
#include "shell/startup/crash_diagnostics.h"
#include "store/data_root.h"

namespace vantelo::app {

Application::Application(ApplicationOptions start_options, shell::Prompts& operator_prompts, Clock& time)
    : options(std::move(start_options)),
      prompts(operator_prompts),
      clock(time),
      endpoints(Endpoints::load(paths.assets_dir())),
      store(paths.config_file(), clock),
      member_record(options.member_record.value_or(store.member_auth())),
      account_service({store, endpoints, clock, options.debug_ports}, data_profiles_dir(paths.user_data_root)),
      task_service(paths.app_dir, paths.user_data_root),
      publish_record_store(data_records_path(paths.user_data_root), clock),
      log(paths.runtime_log_file(), clock),
      desk({store, publish_record_store, account_service, log, views, prompts, clock}, paths, options.machine),
      window(paths),
      task_page(add_task_page(*this)) {
    publishing::proxy_bridges().set_ca_file(endpoints.ca_file);
    wire_publishing(*this);
    wire_dashboard(*this);
    auto& barrier = wire_violation_monitor(*this);
    wire_toolbox(*this);
    wire_settings(*this, wire_update(*this));
    wire_task_pool(*this);
    wire_publish_records(*this);
    wire_task_wizard(*this, wire_poi_library(*this));

    wire_import(*this, wire_accounts(*this), barrier);
    wire_website(*this);

    wire_shutdown(*this);
    window.switch_page(shell::PageId::Dashboard);
    warn_of_unwritable_configuration();
    // A save may fail on any thread, in the middle of any work; the window says so once it comes round.
    store.on_failed_save([this](const QString& reason) {
        QMetaObject::invokeMethod(
            &window, [this, reason] { warn_of_unsaved_configuration(reason, false); }, Qt::QueuedConnection);
    });
}

// The program runs on what it read; the operator learns that its changes are not being saved, and how to mend that.
void Application::warn_of_unwritable_configuration() {
    const QString reason = store.unwritable();
    if (reason.isEmpty()) return;
    QTimer::singleShot(0, &window, [this, reason] { warn_of_unsaved_configuration(reason, true); });
}

void Application::warn_of_unsaved_configuration(const QString& reason, bool at_start) {
    if (options.health_check || unsaved_reasons_told_.contains(reason)) return;
    unsaved_reasons_told_.insert(reason);
    log.append_log(fmt("配置文件无法保存：{}", reason));
    const QString state = at_start ? "软件已按现有配置启动，但在修复之前，本次运行中对账号、设置和任务进度的修改"
                                     "无法写入磁盘，关闭软件后会丢失。"
                                   : "刚才的修改仍在本次运行中有效，但在修复之前无法写入磁盘，关闭软件后会丢失。";
    const QString mend = at_start ? "修复后重新启动软件。" : "修复后无需重启，下一次保存会写入全部修改。";
    prompts.warning("配置文件无法保存",
                    fmt("配置文件无法保存：{}\n\n{}请检查 {} 是否被设为只读、所在文件夹是否允许写入、磁盘是否已满，{}",
                        reason, state, paths.config_file(), mend));
}

Application::~Application() {
    store.on_failed_save(nullptr);
    try {
        shutdown.run();
    } catch (...) {
        shell::report_current_exception();
    }
}

}  // namespace vantelo::app
