// Takes one proxy as a pasted line and saves it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "pages/accounts/account_tools.h"

namespace vantelo::pages {

// Accepted means saved.
class ProxyEditorDialog : public QDialog {
public:
    // Without `proxy` it makes a new one.
    ProxyEditorDialog(AccountTools tools, std::optional<ProxyEndpoint> proxy, QWidget* parent = nullptr);

private:
    QWidget* build_fields();
    void show_hint(const QString& hint);
    void save_proxy();

    const AccountTools tools_;
    const std::optional<ProxyEndpoint> proxy_;
    QLineEdit* address_;
    QLabel* type_hint_;
    QLineEdit* name_;
};

}  // namespace vantelo::pages
