// The member of the maker's web service for whom this installation works, with the member's agent website and
// statistics binding.
#pragma once

#include <optional>

#include "store/config/config_document.h"

namespace vantelo {

// Trimmed; all empty when no member is known.
struct MemberAuth {
    QString username;
    QString user_id;
    QString oem_name;
    QString oem_url;
};

struct OemWebsite {
    QString oem_name;
    QString oem_url;
    double verified_at = 0;
};

struct StatisticsSyncConfig {
    // One switch for all members.
    bool enabled = true;
    QString source_member_id;
    QString base_url;
    // The id that the statistics service gave.
    QString installation_id;
    QString member_binding_id;
    QString data_identity_id;
    // In the clear. A reader gets it only on request, and empty when it cannot be read.
    QString token;
    QString token_expires_at;
    int token_version = 0;
    // This installation's own id; it cannot be set.
    QString client_installation_id;
};

class MemberStore : ConfigSection {
public:
    explicit MemberStore(ConfigDocument& document) : ConfigSection(document) {}

    MemberAuth member_auth() const;
    void set_member_auth(const MemberAuth& member);
    std::optional<OemWebsite> cached_oem_website(const QString& username) const;

    // Without an id: of the known member, else of the one whose binding was set last.
    StatisticsSyncConfig statistics_sync_config(bool reveal_token = false, const QString& source_member_id = {}) const;
    // Replaces that member's binding, and returns it without the token.
    StatisticsSyncConfig set_statistics_sync_config(const StatisticsSyncConfig& config);
    void set_statistics_enabled(bool enabled);
    // Names this computer to the statistics service: a random id that is made on first use.
    QString statistics_machine_code();
};

}  // namespace vantelo
