// The operator's settings: running, the backend service, the AI providers and the violation monitor.
#pragma once

#include "store/config/config_document.h"

namespace vantelo {

// Also the default of the setting.
inline constexpr int MAX_WORKERS_LIMIT = 24;
inline const QString DEFAULT_PROXY_SERVICE_URL = "https://backend.vantelo.invalid";
inline const QString MANAGED_PROXY_USERNAME = "mervotas7316";

// The backend service, which whitelists the proxies of the managed pool and answers location searches.
struct ProxyServiceConfig {
    bool enabled = true;
    QString url = DEFAULT_PROXY_SERVICE_URL;
    // A proxy with this user name, letter case aside, belongs to the managed pool.
    QString managed_username = MANAGED_PROXY_USERNAME;

    bool operator==(const ProxyServiceConfig&) const = default;
};

struct AiCopywritingConfig {
    QString provider;
    QString provider_label;
    QString api_base;
    QString model;
    bool api_key_saved = false;
    // Only when it was asked for.
    QString api_key;
};

struct AiCopywritingUpdate {
    QString provider;
    QString api_base;
    QString model;
    // Blank: the saved key stays.
    QString api_key;
    bool clear_api_key = false;
};

class SettingsStore : ConfigSection {
public:
    explicit SettingsStore(ConfigDocument& document) : ConfigSection(document) {}

    // How many accounts run at once; always within 1..MAX_WORKERS_LIMIT.
    int max_workers() const;
    void set_max_workers(int count);
    bool headless() const;
    void set_headless(bool headless);

    ProxyServiceConfig proxy_service_config() const;
    void set_proxy_service_config(const ProxyServiceConfig& config);

    // Of the selected provider when none is named. Revealing a key that cannot be read throws RuntimeError.
    AiCopywritingConfig ai_copywriting_config(const QString& provider = {}, bool reveal_key = false) const;
    // Also selects the provider.
    AiCopywritingConfig set_ai_copywriting_config(const AiCopywritingUpdate& update);

    // Where the file choosers open when they have no folder of their own: the folder chosen last, in any of them.
    QString last_chosen_folder() const;
    void set_last_chosen_folder(const QString& folder);

    // Their content is the violation monitor's business.
    Json violation_settings() const;
    void set_violation_settings(const Json& settings);
};

}  // namespace vantelo
