// The running program: its services, its window, and the features that are wired into both.
#pragma once

#include <QSet>
#include <memory>
#include <vector>

#include "base/endpoints.h"
#include "publishing/accounts/account_service.h"
#include "shell/dispatch/publishing_desk.h"
#include "shell/shutdown.h"
#include "shell/ui/main_window.h"
#include "shell/ui/task_page.h"
#include "store/workbook/task_service.h"

namespace vantelo::app {

struct ApplicationOptions {
    shell::AppPaths paths;
    // Under the health check a client that refuses its stored address is an error. A normal start goes on without
    // the client and shows its error on use.
    bool health_check = false;
    // Nothing: the member of the configuration.
    std::optional<MemberAuth> member_record;
    shell::DeskMachine machine;
    // The remote-debugging ports that the accounts of this installation may take.
    publishing::DebugPortRange debug_ports;
};

// The members are for the functions of wiring.h, which hand each feature what it needs. No feature sees this class.
class Application {
public:
    // The data root's layout must exist. Builds the window, but does not show it.
    Application(ApplicationOptions options, shell::Prompts& prompts, Clock& clock = system_clock());
    ~Application();

    // Makes a feature's service, which lives until the window and its pages are gone.
    template <typename Service, typename... Arguments>
    Service& own(Arguments&&... arguments) {
        auto service = std::make_shared<Service>(std::forward<Arguments>(arguments)...);
        owned_.services.push_back(service);
        return *service;
    }

    const ApplicationOptions options;
    const shell::AppPaths& paths = options.paths;
    shell::Prompts& prompts;
    Clock& clock;
    const Endpoints endpoints;
    JsonStore store;
    const MemberAuth member_record;
    publishing::AccountService account_service;
    TaskService task_service;
    PublishRecordStore publish_record_store;
    shell::RunLog log;
    shell::ViewRefresh views;
    shell::PublishingDesk desk;
    shell::Shutdown shutdown;

private:
    struct OwnedServices {
        // The youngest first, since it may use the older ones.
        ~OwnedServices() {
            while (!services.empty()) services.pop_back();
        }
        std::vector<std::shared_ptr<void>> services;
    };
    OwnedServices owned_;

public:
    shell::MainWindow window;
    // The window owns it.
    shell::TaskPage& task_page;

private:
    void warn_of_unwritable_configuration();
    // Once for each reason: a save that keeps failing is not a box each time.
    void warn_of_unsaved_configuration(const QString& reason, bool at_start);
    QSet<QString> unsaved_reasons_told_;
};

}  // namespace vantelo::app
