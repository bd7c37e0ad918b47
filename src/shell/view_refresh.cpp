#include "shell/view_refresh.h"

#include <algorithm>

#include "base/event.h"

namespace vantelo::shell {

ViewRefresh::ViewRefresh() {
    runtime_ui_refresh_timer_.setSingleShot(true);
    runtime_ui_refresh_timer_.setInterval(350ms);
    connect(&runtime_ui_refresh_timer_, &QTimer::timeout, this, &ViewRefresh::refresh_runtime_views);
}

void ViewRefresh::refresh_runtime_views() {
    refresh_task_page();
    refresh_publish_records();
    refresh_dashboard();
}

void ViewRefresh::publish_progress() {
    if (!runtime_ui_refresh_timer_.isActive()) runtime_ui_refresh_timer_.start();
}

void ViewRefresh::request(Signal signal) {
    if (std::ranges::find(requested_, signal) != requested_.end()) return;
    requested_.push_back(signal);
    QTimer::singleShot(0, this, [this, signal] {
        if (std::erase(requested_, signal) > 0) emit(this->*signal)();
    });
}

void ViewRefresh::withdraw(Signal signal) {
    std::erase(requested_, signal);
}

}  // namespace vantelo::shell
