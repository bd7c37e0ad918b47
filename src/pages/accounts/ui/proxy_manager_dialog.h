// The list of saved proxies, where they are added, edited, tested and deleted.
#pragma once

#include <QDialog>
#include <QTableWidget>

#include "pages/accounts/account_tools.h"

namespace vantelo::pages {

class ReadableColumns;

// A test that outlives the dialog still saves its result, but shows no box.
class ProxyManagerDialog : public QDialog {
public:
    explicit ProxyManagerDialog(AccountTools tools, QWidget* parent = nullptr);

private:
    QLayout* build_header();
    void refresh();
    void fit_columns();
    void fill_row(int row, const ProxyEndpoint& proxy);
    // The action gets the proxy as it is stored at the click, and is skipped when it is gone.
    QPushButton* make_row_button(const QString& caption, const QString& style, const QString& proxy_id,
                                 void (ProxyManagerDialog::*action)(const ProxyEndpoint&));

    void open_editor(const std::optional<ProxyEndpoint>& proxy);
    void edit_proxy(const ProxyEndpoint& proxy) { open_editor(proxy); }
    void delete_proxy(const ProxyEndpoint& proxy);
    void test_proxy(const ProxyEndpoint& proxy);
    void test_finished(const QString& proxy_id, const publishing::ProxyTestResult& result);
    void test_failed(const QString& reason);

    const AccountTools tools_;
    QTableWidget* table_;
    ReadableColumns* columns_ = nullptr;
};

}  // namespace vantelo::pages
