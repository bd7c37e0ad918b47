// The configuration store of the interface process: "config.json" with the operations of all its sections.
#pragma once

#include "store/config/account_store.h"
#include "store/config/config_document.h"
#include "store/config/group_store.h"
#include "store/config/member_store.h"
#include "store/config/poi_store.h"
#include "store/config/proxy_store.h"
#include "store/config/settings_store.h"
#include "store/config/task_batch_store.h"
#include "store/config/task_state_store.h"

namespace vantelo {

// Any thread may call anything. Every change saves the whole document before it returns, and a refusal is a
// ValueError that changes nothing. Code that needs only one of the parts can take a reference to that part.
class JsonStore : public ConfigDocument,
                  public AccountStore,
                  public GroupStore,
                  public ProxyStore,
                  public SettingsStore,
                  public PoiStore,
                  public MemberStore,
                  public TaskStateStore,
                  public TaskBatchStore {
public:
    explicit JsonStore(const QString& path, const Clock& clock = system_clock())
        : ConfigDocument(path),
          AccountStore(static_cast<ConfigDocument&>(*this)),
          GroupStore(static_cast<ConfigDocument&>(*this)),
          ProxyStore(static_cast<ConfigDocument&>(*this)),
          SettingsStore(static_cast<ConfigDocument&>(*this)),
          PoiStore(static_cast<ConfigDocument&>(*this)),
          MemberStore(static_cast<ConfigDocument&>(*this)),
          TaskStateStore(static_cast<ConfigDocument&>(*this), clock),
          TaskBatchStore(static_cast<ConfigDocument&>(*this), clock) {}
};

}  // namespace vantelo
