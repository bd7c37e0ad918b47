// The two small dialogs that only ask: which groups for these accounts, and which proxy for this group.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <functional>
#include <vector>

#include "store/config/group_store.h"
#include "store/proxy_endpoint.h"

namespace vantelo::pages {

class BatchGroupDialog : public QDialog {
public:
    struct Checks {
        // The network of a group. A primary group chosen anew unticks the groups of another network, which could not
        // be saved beside it.
        std::function<GroupNetworkSignature(const QString& group)> network;
        // Saves the choice and says why where it cannot; the dialog stays open then, with the choice as it was.
        std::function<bool(const QStringList& groups)> save;
    };

    // The first of `proposed` is the proposed primary group.
    BatchGroupDialog(const QStringList& group_names, int account_count, const QStringList& proposed,
                     QWidget* parent = nullptr, Checks checks = {});

    // The primary group, ticked or not, then the other ticked ones.
    QStringList selected_groups() const;

private:
    QWidget* build_card(const QStringList& proposed);
    void ensure_primary_checked();
    void confirm();

    const QStringList group_names_;
    const Checks checks_;
    QComboBox* primary_;
    // One for each name.
    QList<QCheckBox*> boxes_;
};

class GroupProxySelectionDialog : public QDialog {
public:
    GroupProxySelectionDialog(const QString& group, const std::vector<ProxyEndpoint>& proxies,
                              const QString& current_proxy_id, QWidget* parent = nullptr);

    // Empty for the direct connection.
    QString selected_proxy_id() const { return choice_->currentData().toString(); }

private:
    QComboBox* choice_;
};

}  // namespace vantelo::pages
