// The table cells, button rows and labels that the accounts page and its dialogs share.
#pragma once

#include <QDialog>
#include <optional>

#include "shell/ui/widgets.h"

namespace vantelo::pages {

inline constexpr QColor FAILURE_RED(0xe6, 0x53, 0x4d);

// The cell is read-only.
QTableWidgetItem* put_cell(QTableWidget& table, int row, int column, const QString& text, const QString& tool_tip = {});
// From `first_column` on, each with its whole text as the tool tip.
void put_cells(QTableWidget& table, int row, int first_column, const QStringList& texts);
void put_buttons(QTableWidget& table, int row, int column, const QList<QPushButton*>& buttons, int spacing);

// A cell's buttons side by side, or one above the other where the cell is narrower than their row.
class ButtonCell : public QWidget {
public:
    ButtonCell(const QList<QPushButton*>& buttons, int spacing);
    // In the buttons' type, or in `font` where it is given.
    int row_width(const std::optional<QFont>& font = {}) const;
    int stack_width(const std::optional<QFont>& font = {}) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out(bool stacked);

    QBoxLayout* layout_;
    QList<QPushButton*> buttons_;
    int spacing_;
    bool stacked_ = false;
};
QString or_dash(const QString& text);
// Empty for 0.
QString local_time_text(double epoch, const QString& format);

QPushButton* at_least(int width, QPushButton* button);
QHBoxLayout* right_aligned(const QList<QPushButton*>& buttons);
QLabel* wrapped(QLabel* label);
// Plain text on a tinted ground.
QLabel* make_tinted_label(const QString& background, const QString& colour, int padding);
// Titles the dialog and lays it out from top to bottom.
QVBoxLayout* dialog_column(QDialog& dialog, const QString& title, const QMargins& margins, int spacing);

}  // namespace vantelo::pages
