// The page "违规监控".
#pragma once

#include "violation/ui/accounts_tab.h"
#include "violation/ui/history_tabs.h"

namespace vantelo::violation {

class ViolationPage : public QWidget {
public:
    ViolationPage(MonitorState& state, ScanController& scans, MaintenanceBarrier& barrier, shell::Prompts& prompts,
                  QWidget* parent = nullptr);

    // Whenever the page is switched to.
    void refresh();

private:
    MonitoredAccountsTab* accounts_ = nullptr;
    HistoryTabs* history_;
};

}  // namespace vantelo::violation
