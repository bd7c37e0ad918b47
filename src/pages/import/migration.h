// Copies an older installation into the data root as one transaction. The source is only read, and the configuration
// document is replaced last, so no account shows before its profile is complete.
#pragma once

#include <QStringList>

#include "base/clock.h"
#include "store/data_root.h"

namespace vantelo::pages {

struct ImportReport {
    int accounts = 0;
    int profiles = 0;
    int missing_profiles = 0;
    int tasks = 0;
    int databases = 0;
    qint64 required_bytes = 0;
    QString config_backup;
    // Databases and workbooks that could not come along, because this installation has others of their names.
    QStringList left_behind;
    QStringList changed_networks;
    // Workbooks outside the workbook folder that waiting row clean-ups named; those requests were dropped.
    QStringList dropped_cleanups;
    // Nothing of the source is needed any more.
    bool source_independent = false;
};

// The running store must not save meanwhile, and must load afterwards. Throws Error, and has then changed nothing.
ImportReport migrate_user_data(const QString& source_folder, const QString& target_root, const Clock& clock,
                               const MigrationProgress& progress = {});

}  // namespace vantelo::pages
