// What the page, the scan controller and the barrier share, on the interface thread.
#pragma once

#include <QObject>

#include "store/config/json_store.h"
#include "violation/control/publishing_side.h"
#include "violation/scan/monitor_context.h"

namespace vantelo::violation {

enum class StatusTone { Unchanged, Running, Warning, Good };

class MonitorState : public QObject {
    Q_OBJECT

public:
    MonitorState(MonitorContext context, JsonStore& store, PublishingSide& publishing)
        : context(std::move(context)),
          store(store),
          publishing(publishing),
          settings(merged_violation_settings(store.violation_settings())) {}

    void save_settings();
    QString now() const { return format_timestamp(context.clock.now()); }
    // In the store's order; names that it does not know drop out.
    std::vector<Account> accounts_named(const QStringList& names) const;
    // Shows the text and logs it.
    void announce(const QString& text, StatusTone tone = StatusTone::Unchanged);

    const MonitorContext context;
    JsonStore& store;
    PublishingSide& publishing;
    // A run works on a copy, so a change applies from the next one on.
    ViolationSettings settings;

signals:
    void settings_saved();
    void status_changed(const QString& text, StatusTone tone);
    void log(const QString& message);
};

}  // namespace vantelo::violation
