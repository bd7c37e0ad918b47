// The left half of the workbench: the videos to process, in their order, each with its state.
#pragma once

#include <QPushButton>
#include <QTableWidget>

#include "shell/prompts.h"
#include "toolbox/ui/workbench_card.h"

namespace vantelo::shell {
class ReadingColumns;
}

namespace vantelo::toolbox {

class FilePanel : public WorkbenchCard {
    Q_OBJECT

public:
    explicit FilePanel(shell::Prompts& prompts);

    void add_toolbox_paths(const QStringList& paths);
    QStringList paths() const;

    // During a run the list cannot change, so the worker's row numbers stay true.
    void set_running(bool running);
    void show_duration(int row, const QString& duration);
    void show_state(int row, const QString& state, const QString& detail = {});

signals:
    void log(const QString& message);
    void cleared();

private:
    void add_toolbox_row(const QString& path);
    void clear_toolbox_files();
    // The columns' widths for the texts they now hold.
    void fit_columns();

    QPushButton* add_button_;
    QPushButton* clear_button_;
    QTableWidget* table_;
    shell::ReadingColumns* columns_;
    bool running_ = false;
};

}  // namespace vantelo::toolbox
