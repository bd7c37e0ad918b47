// Shows what each account gets: its share of the videos, or its own image folder.
#pragma once

#include <QTableWidget>

#include "authoring/wizard/task_draft.h"
#include "shell/prompts.h"
#include "shell/ui/column_fit.h"

namespace vantelo::authoring {

// "{count} 条" for each ticked account; empty while there is nothing to share out.
QStringList account_shares(const TaskDraft& draft);

class AllocationTable : public QTableWidget {
public:
    AllocationTable(TaskDraft& draft, shell::Prompts& prompts);

    void show_video_allocation();
    // Reads the folders, and in the mode of one post per subfolder takes their posts into the draft.
    void refresh_image_account_rows();

private:
    void reset_columns(const QStringList& headers);
    void set_text(int row, int column, const QString& text);
    void add_image_row(const QString& account, const QString& status);
    void choose_account_image_folder(const QString& account);

    TaskDraft& draft_;
    shell::Prompts& prompts_;
    // The widths of the video shares; the image folders' table lays itself out.
    shell::ReadingColumns* video_columns_ = nullptr;
};

// Where a folder chooser opens: `folder` when it exists, else the home folder.
QString chooser_start(const QString& folder);

}  // namespace vantelo::authoring
