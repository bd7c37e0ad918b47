// Lets the operator tick the locations of the library that a task may use.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QTableWidget>

#include "shell/prompts.h"
#include "store/poi_item.h"

namespace vantelo::authoring {

// The locations by their city, then by their name as a reader orders names, so that "2号" stands before "12号".
void sort_for_reading(std::vector<PoiItem>& items);

// Shows the locations in that order.
class PoiMultiSelectDialog : public QDialog {
public:
    PoiMultiSelectDialog(std::vector<PoiItem> items, const QStringList& selected_ids, shell::Prompts& prompts,
                         QWidget* parent);

    // In the order of the table.
    std::vector<PoiItem> selected_items() const;

private:
    QTableWidget* build_table(const QStringList& selected_ids);
    void fit_columns(QTableWidget& table);
    void toggle_all();
    void accept_selection();

    std::vector<PoiItem> items_;
    std::vector<QCheckBox*> ticks_;
    shell::Prompts& prompts_;
};

}  // namespace vantelo::authoring
