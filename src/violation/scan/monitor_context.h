// What scans and retries are handed. All of it may be used from several threads at once.
#pragma once

#include "browser/browser.h"
#include "violation/page/visit.h"
#include "violation/records/violation_record_store.h"
#include "violation/rules/settings.h"
#include "violation/statistics/sender.h"

namespace vantelo::violation {

class AccountBrowsers {
public:
    virtual ~AccountBrowsers() = default;
    // Starts the account's own Chrome without a window, through its proxy. Throws Error.
    virtual browser::Browser open(const Account& account, const LogSink& log) = 0;
    // Ends every Chrome of the account's profile.
    virtual void close(const Account& account) = 0;
};

struct MonitorContext {
    QString data_root;
    QString creator_base_url;
    QString client_version;
    Clock& clock;
    AccountBrowsers& browsers;
    ViolationRecordStore& records;
    StatisticsSender& statistics;
};

}  // namespace vantelo::violation
