// The page "抖音地址库": the saved locations, to filter, copy, add to and delete from.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <set>

#include "authoring/location/poi_search_client.h"
#include "shell/prompts.h"
#include "shell/ui/pagination_bar.h"
#include "store/config/poi_store.h"

namespace vantelo::shell {
class ReadingColumns;
}

namespace vantelo::pages {

class PoiLibraryPage : public QWidget {
    Q_OBJECT

public:
    // May throw: a refused service address then shows when a search is asked for, and the library stays usable.
    using SearchClientSource = std::function<authoring::DouyinPoiSearchClient()>;

    PoiLibraryPage(PoiStore& store, SearchClientSource search_client, shell::Prompts& prompts,
                   QWidget* parent = nullptr);

    void refresh_poi_library();
    // Runs the search dialog over `parent`. Returns the location that it saved; nothing when it was cancelled.
    std::optional<PoiItem> prompt_add_poi(QWidget* parent);

signals:
    // For the window's status bar.
    void status_message(const QString& text);

private:
    QWidget* build_controls();
    void build_table();
    void fill_row(int row, const PoiItem& item);
    void fit_columns();
    void fit_row_height();

    void poi_filter_changed();
    void poi_check_changed(const QString& poi_id, bool checked);
    void toggle_all_pois();
    void copy_poi_value(const QString& text);
    void delete_selected_poi();

    PoiStore& store_;
    SearchClientSource search_client_;
    shell::Prompts& prompts_;
    // Across pages and filters.
    std::set<QString> poi_selected_ids_;
    std::vector<QCheckBox*> poi_checks_;

    QLineEdit* poi_search_;
    QLabel* poi_library_status_;
    QTableWidget* poi_table_;
    shell::ReadingColumns* columns_ = nullptr;
    // The table's rows as the program's tables have them, two lines high.
    int two_line_height_ = 0;
    shell::PaginationBar* poi_pagination_;
};

}  // namespace vantelo::pages
