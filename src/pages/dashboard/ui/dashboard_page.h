// The page "运行总览".
#pragma once

#include <QLabel>
#include <QTableWidget>

#include "pages/dashboard/day_summary.h"

namespace vantelo::shell {
class NaturalLabel;
class ReadingColumns;
}  // namespace vantelo::shell

namespace vantelo::pages {

class DashboardPage : public QWidget {
    Q_OBJECT

public:
    explicit DashboardPage(std::function<DaySummary()> summarize, QWidget* parent = nullptr);

    void refresh_dashboard();

signals:
    void preflight_requested();
    void new_task_requested();

private:
    QWidget* build_hero();
    void show_service_state(bool publishing);
    QLayout* build_figure_cards();
    QWidget* build_account_panel();

    std::function<DaySummary()> summarize_;
    QLabel* service_state_;
    shell::NaturalLabel* headline_;
    std::vector<QLabel*> figures_;
    QLabel* concurrency_;
    QTableWidget* table_;
    shell::ReadingColumns* columns_ = nullptr;
};

}  // namespace vantelo::pages
