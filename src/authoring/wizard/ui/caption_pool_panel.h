// The caption pool as an editable table, with its assignment strategy and its actions.
#pragma once

#include <QLabel>
#include <QTableWidget>

#include "shell/prompts.h"
#include "store/task_settings.h"

namespace vantelo::authoring {

class CaptionPoolPanel : public QWidget {
public:
    CaptionPoolPanel(TaskSettings& settings, shell::Prompts& prompts);

    void set_copywriting_items(const CaptionPool& items);
    // "写入规则", beside the rule's box.
    QWidget* rule_label() const { return rule_label_; }

private:
    QLayout* build_actions();
    void append_row(const CopywritingItem& item);
    // Rows without a caption and a topic stay out of the settings.
    void store_items();
    void add_copywriting_row();
    void remove_copywriting_rows();
    void clear_copywriting_pool();
    void export_copywriting_pool();

    TaskSettings& settings_;
    shell::Prompts& prompts_;
    QTableWidget* table_;
    QLabel* rule_label_ = nullptr;
};

}  // namespace vantelo::authoring
