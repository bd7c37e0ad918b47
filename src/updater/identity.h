// Makes sure that a new build left the accounts and the statistics bindings of the configuration document alone.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

#include "updater/files.h"

namespace vantelo::updater {

struct IdentitySnapshot {
    QString path;
    // Nothing when there was no document.
    std::optional<QByteArray> bytes;
    // Who may read it, which a restored copy gets back: the document is for its user alone.
    QFile::Permissions permissions;
};

IdentitySnapshot snapshot_user_identity(const QString& install_dir);

// Throws UpdateApplyError; the caller then restores the document.
void assert_user_identity_preserved(const IdentitySnapshot& snapshot);

// Throws SystemError.
void restore_identity_config(const IdentitySnapshot& snapshot, Milliseconds retry_time);

}  // namespace vantelo::updater
