// The dialog that searches Douyin's locations and saves one of them into the location library.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "authoring/location/poi_search_client.h"
#include "base/background_job.h"
#include "shell/prompts.h"
#include "store/config/poi_store.h"

namespace vantelo::authoring {

class PoiSearchDialog : public QDialog {
public:
    PoiSearchDialog(PoiStore& store, DouyinPoiSearchClient client, shell::Prompts& prompts, QWidget* parent = nullptr);

    // As the library holds it; there is one once the dialog is accepted.
    const std::optional<PoiItem>& selected_item() const { return selected_item_; }

    // Abandons a running search.
    void done(int result) override;

private:
    QLayout* build_query_row();
    void build_table();
    QLayout* build_buttons();

    void search();
    void show_results(PoiSearchResult result);
    void show_error(const QString& message);
    void save_selected();

    PoiStore& store_;
    DouyinPoiSearchClient client_;
    shell::Prompts& prompts_;
    std::vector<FoundPoi> results_;
    BackgroundJob worker_;
    bool closed_ = false;
    std::optional<PoiItem> selected_item_;

    QLineEdit* keyword_;
    QLineEdit* city_;
    QPushButton* search_button_;
    QLabel* status_;
    QTableWidget* table_;
    QPushButton* save_button_;
};

}  // namespace vantelo::authoring
