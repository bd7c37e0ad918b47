// The settings of self-update, from "update_config.json".
#pragma once

#include <QStringList>

#include "base/error.h"
#include "base/json.h"

namespace vantelo::shell {

struct UpdateError : RuntimeError {
    using RuntimeError::RuntimeError;
};

struct UpdateConfig {
    // Throws UpdateError unless the address is HTTPS and on an allowed host.
    void validate_url(const QString& url) const;

    bool enabled = true;
    bool auto_check = true;
    QString product;
    // In the order in which they are tried.
    QStringList feed_urls;
    // Lower case. Empty allows every host.
    QStringList allowed_hosts;
};

Json default_update_config();

// Writes the defaults when there is no file. Throws UpdateError.
UpdateConfig ensure_update_config(const QString& path);

}  // namespace vantelo::shell
