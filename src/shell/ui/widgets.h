// Small makers of the widgets that every page and dialog is built from. Object names select the style sheet's rules.
#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace vantelo::shell {

class ColumnFit;

// Gives every row 68 px, and returns `table`.
QTableWidget* readable_table(QTableWidget* table);
// A readable table that cannot be edited and selects whole rows.
QTableWidget* make_table(const QStringList& headers);

// Keeps the columns wide enough for their captions. When every column stretches, a narrow table scrolls inside
// itself; otherwise fixed columns keep their widths, the others keep theirs while there is room, and a narrow table
// takes the width from them down to their captions rather than scroll. Call it once the columns have their modes and
// widths. Returns the fit of the columns' widths, none where every column stretches.
ColumnFit* fit_header_captions(QTableView& table);

// Lays `page` out as a page of the main window.
QVBoxLayout* page_container(QWidget* page);

// `style` is "primary", "danger" or "nav". The button is never a dialog's default.
QPushButton* make_button(const QString& caption, const QString& style = {});
template <typename Receiver, typename Action>
QPushButton* make_button(const QString& caption, const QString& style, const Receiver* receiver, Action action) {
    QPushButton* button = make_button(caption, style);
    QObject::connect(button, &QPushButton::clicked, receiver, std::move(action));
    return button;
}

// Plain text, whatever it is given later. `style` is "title" or "muted".
QLabel* make_label(const QString& text = {}, const QString& style = {});
QLabel* make_bold_label(const QString& text);
// The same, wrapped at the width it is given.
QLabel* make_note(const QString& text = {}, const QString& style = "muted");
// A page's bold name over a grey line about it.
QLabel* make_heading(const QString& title, const QString& note);
// The heading's rich text; in one line, the note follows the title.
QString heading_text(const QString& title, const QString& note, bool one_line = false);
QFrame* make_card();
// A card with `title` over `value`.
QFrame* make_summary_card(const QString& title, QLabel* value);

// A tool tip that shows outside text as it is, its long lines broken within the screen.
QString plain_tool_tip(const QString& text);

bool should_use_compact_layout(int width, int height);

}  // namespace vantelo::shell
