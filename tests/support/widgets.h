// Finds and uses widgets as an operator would: by what they say.
#pragma once

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include "base/error.h"
#include "base/resource.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/natural_label.h"

namespace vantelo::test {

// The first one that shows.
inline QAbstractButton& shown_button(const QWidget& root, const QString& caption) {
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == caption) return *button;
    }
    throw RuntimeError("no button " + caption);
}

// The first below `root`, shown or not.
inline QAbstractButton& button_named(const QWidget& root, const QString& caption) {
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->text() == caption) return *button;
    }
    throw RuntimeError("no button " + caption);
}

// Also runs what the click has put off until it is over.
inline void click_button(const QWidget& root, const QString& caption) {
    button_named(root, caption).click();
    QCoreApplication::processEvents();
}

inline void press(const QWidget& root, const QString& caption) {
    QAbstractButton& button = shown_button(root, caption);
    // A check box reacts only near its indicator.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, button.height() / 2));
}

// By its accessible name.
template <typename Field>
Field& shown_field(const QWidget& root, const QString& name) {
    for (auto* field : root.findChildren<Field*>()) {
        if (field->isVisible() && field->accessibleName() == name) return *field;
    }
    throw RuntimeError("no field " + name);
}

// A notch of the mouse wheel over the middle of `over`, delivered as the window system delivers it: to the widget
// under the pointer, then to its parents until one takes it. Negative notches turn towards the operator (scroll down).
inline void turn_wheel(QWidget& over, int notches) {
    QWidget* window = over.window();
    const QPoint global = over.mapToGlobal(over.rect().center());
    QWidget* target = window->childAt(window->mapFromGlobal(global));
    if (target == nullptr) target = window;
    QWheelEvent wheel(target->mapFromGlobal(global), global, {}, {0, 120 * notches}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    QCoreApplication::processEvents();
}

// Turns the wheel over every combo box and spin box shown below `root`, each brought into view first, and returns
// those that changed as "name: before -> after", and, as "page did not scroll", a box whose page could have scrolled
// but stayed. Leaves the boxes as they were.
inline QStringList boxes_changed_by_the_wheel(QWidget& root) {
    QStringList changed;
    const auto value = [](QWidget* box) {
        if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
        return static_cast<QAbstractSpinBox*>(box)->text();
    };
    std::vector<QWidget*> boxes;
    for (auto* combo : root.findChildren<QComboBox*>()) boxes.push_back(combo);
    for (auto* spin : root.findChildren<QAbstractSpinBox*>()) boxes.push_back(spin);
    for (QWidget* box : boxes) {
        if (!box->isVisible()) continue;
        QScrollBar* bar = nullptr;
        for (QWidget* up = box->parentWidget(); up != nullptr && bar == nullptr; up = up->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(up);
            if (area && area->verticalScrollBar()->maximum() > 0) bar = area->verticalScrollBar();
            if (auto* page = qobject_cast<QScrollArea*>(up); page && bar) page->ensureWidgetVisible(box);
            if (auto* view = qobject_cast<QAbstractItemView*>(up))
                view->scrollTo(view->indexAt(box->mapTo(view->viewport(), QPoint(1, 1))));
        }
        QWidget* under = box->window()->childAt(box->window()->mapFromGlobal(box->mapToGlobal(box->rect().center())));
        if (under != box && !box->isAncestorOf(under)) {
            changed << box->metaObject()->className() + QString(": not under the pointer");
            continue;
        }
        const QString name = box->accessibleName().isEmpty() ? box->metaObject()->className() : box->accessibleName();
        const QString before = value(box);
        const int position = bar ? bar->value() : 0;
        const int notches = bar && bar->value() == bar->maximum() ? 1 : -1;
        turn_wheel(*box, notches);
        if (value(box) != before) changed << name + ": " + before + " -> " + value(box);
        if (bar && bar->value() == position) changed << name + ": page did not scroll";
    }
    return changed;
}

// The program's own style sheet on the whole application while it lives: widths depend on the type it sets.
class ProgramStyle {
public:
    ProgramStyle() { qApp->setStyleSheet(resource_text("shell/ui/style.qss")); }
    ~ProgramStyle() { qApp->setStyleSheet({}); }
    ProgramStyle(const ProgramStyle&) = delete;
    ProgramStyle& operator=(const ProgramStyle&) = delete;
};

// The wrapped labels shown below `root` whose painted lines break inside a word, or part a value from its unit ("480"
// over "px"), or that are lower than their lines, as "text: line|line". Qt's own labels of plain text are laid out as
// Qt paints them; one that the operator can select shows the lines of its document.
inline QStringList labels_broken_inside_words(const QWidget& root) {
    QStringList broken;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        const auto* natural = dynamic_cast<const shell::NaturalLabel*>(label);
        if (!label->isVisible() || (!natural && !label->wordWrap()) || label->text().isEmpty()) continue;
        // Rich text is laid out by its own rules, in its own sizes.
        if (!natural && label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())) continue;
        const QString text = label->text();
        QStringList lines;
        if (natural) {
            lines = natural->shown_lines();
        } else if (const auto* document = label->findChild<QTextDocument*>()) {
            // A label that the operator can select paints the lines of its own document.
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                const QTextLayout& layout = *block.layout();
                for (int at = 0; at < layout.lineCount(); ++at) {
                    const QTextLine line = layout.lineAt(at);
                    lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
                }
            }
        } else {
            // A plain label ends a line at each of its line feeds, as a message box's lines.
            QTextLayout layout(QString(text).replace('\n', QChar::LineSeparator), label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                lines << text.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        QList<int> breaks{0};
        for (const QString& piece : shell::natural_pieces(text)) breaks << breaks.back() + int(piece.size());
        // A label told its words breaks between them too.
        if (natural) {
            int end = 0;
            for (const QString& piece : natural->pieces()) breaks << (end += int(piece.size()));
        }
        const int needed =
            label->fontMetrics()
                .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, QString("国\n").repeated(lines.size()).chopped(1))
                .height();
        bool sound = true;
        int at = 0;
        for (int line = 0; line + 1 < lines.size(); ++line) {
            at = int(text.indexOf(lines[line], at)) + int(lines[line].size());
            while (at < text.size() && text[at].isSpace()) ++at;
            const bool after_value = at >= 2 && text[at - 1].isSpace() && text[at - 2].isDigit();
            sound = sound && breaks.contains(at) && !after_value;
        }
        if (!sound) broken << text + ": " + lines.join('|');
        if (needed > label->contentsRect().height())
            broken << QString("%1: needs %2, has %3").arg(text).arg(needed).arg(label->contentsRect().height());
    }
    return broken;
}

// The lines that a label of the program paints: a wrapped one's lines, an elided one's line as elided.
inline QStringList painted_label_lines(const QLabel& label) {
    if (const auto* natural = dynamic_cast<const shell::NaturalLabel*>(&label)) return natural->shown_lines();
    if (const auto* elided = dynamic_cast<const shell::ElidedLabel*>(&label)) return {elided->shown_text()};
    return {label.text()};
}

// The fields, labels and buttons of the area's content that its bottom edge cuts, as it shows the top of its content,
// as "text: top-bottom, edge at E"; a part taller than a third of the view, such as a table, may stand across it.
inline QStringList rows_cut_by_the_edge(const QScrollArea& area) {
    const auto field = [](const QWidget* widget) {
        return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
               qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
               qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget);
    };
    QStringList cut;
    const QWidget* view = area.viewport();
    for (const QWidget* child : area.widget()->findChildren<QWidget*>()) {
        if (!field(child) || !child->isVisible() || child->height() > view->height() / 3) continue;
        bool inside_field = false;
        for (const QWidget* up = child->parentWidget(); up != area.widget(); up = up->parentWidget())
            inside_field = inside_field || field(up);
        const int top = child->mapTo(view, QPoint()).y();
        if (inside_field || top >= view->height() || top + child->height() <= view->height()) continue;
        const auto* label = qobject_cast<const QLabel*>(child);
        const auto* button = qobject_cast<const QAbstractButton*>(child);
        const QString text = label ? label->text() : button ? button->text() : child->accessibleName();
        cut << QString("%1: %2-%3, edge at %4").arg(text).arg(top).arg(top + child->height()).arg(view->height());
    }
    return cut;
}

// Account names as long as operators give them, of four lengths.
inline QString long_account_name(int index) {
    const QStringList cities = {"杭州", "上海", "广州", "成都", "武汉"};
    const QStringList trades = {"美食探店官方旗舰", "母婴好物严选直营", "户外露营装备测评", "家居收纳生活馆"};
    return cities[index % cities.size()] + trades[index % trades.size()] +
           QString::number(index + 1).rightJustified(2, '0') + "号";
}

// The texts of a column that its cells cannot show whole on one line, beside `padding` on either side, as "text: needs
// N, has M"; and the columns' captions that do not fit their sections, in one line or, where the header is two lines
// high, in two.
inline QStringList cut_cells(const QTableView& table, int column, int padding) {
    QStringList cut;
    const int room = table.columnWidth(column) - 2 * padding;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QString text = table.model()->index(row, column).data().toString();
        const int needed = table.fontMetrics().horizontalAdvance(text);
        if (needed > room) cut << QString("%1: needs %2, has %3").arg(text).arg(needed).arg(room);
    }
    return cut;
}
inline QStringList cut_captions(const QTableView& table) {
    QStringList cut;
    const QHeaderView& header = *table.horizontalHeader();
    const bool two_lines = header.height() >= 2 * header.fontMetrics().lineSpacing();
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        const QString longest = two_lines ? caption.left((caption.size() + 1) / 2) : caption;
        if (header.fontMetrics().horizontalAdvance(longest) > header.sectionSize(column) - 8) cut << caption;
    }
    return cut;
}
// The options with which the cell's delegate paints it: the view's, laid out in the cell's rectangle and completed by
// the delegate (its text as shown, its font, its check box).
inline QStyleOptionViewItem painted_option(const QTableView& table, const QModelIndex& index) {
    struct View : QTableView {
        using QTableView::viewOptions;
    };
    struct Delegate : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };
    QStyleOptionViewItem option = static_cast<const View&>(table).viewOptions();
    option.rect = table.visualRect(index);
    static_cast<Delegate*>(qobject_cast<QStyledItemDelegate*>(table.itemDelegate(index)))
        ->initStyleOption(&option, index);
    return option;
}
// The lines of a cell as its delegate paints them: laid out in the text's room, the lines below the cell's height left
// out, and a line too wide for the room, or the last shown where more follow, elided as the style elides it.
inline QStringList painted_lines(const QTableView& table, int row, int column) {
    const QModelIndex index = table.model()->index(row, column);
    const QStyleOptionViewItem option = painted_option(table, index);
    const QStyle& style = *table.style();
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    const QRect room =
        style.subElementRect(QStyle::SE_ItemViewItemText, &option, &table).adjusted(margin, 0, -margin, 0);
    QString text = option.text;
    text.replace('\n', QChar::LineSeparator);
    QTextOption layout_option;
    layout_option.setWrapMode(option.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                               : QTextOption::ManualWrap);
    QTextLayout layout(text, option.font);
    layout.setTextOption(layout_option);
    layout.beginLayout();
    QList<QTextLine> lines;
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        lines << line;
    }
    layout.endLayout();
    QStringList painted;
    const QFontMetrics metrics(option.font);
    for (int at = 0; at < lines.size(); ++at) {
        height += lines[at].height();
        if (height > room.height() + lines[at].height() / 2) break;
        QString shown = text.mid(lines[at].textStart(), lines[at].textLength());
        if (shown.endsWith(QChar::LineSeparator)) shown.chop(1);
        const bool more = at + 1 < lines.size() && height + lines[at + 1].height() / 2 > room.height();
        if (more) shown += QChar(0x2026);
        if (more || lines[at].naturalTextWidth() > room.width())
            shown = metrics.elidedText(shown, option.textElideMode, room.width());
        painted << shown;
    }
    return painted;
}

inline int column_widths(const QTableView& table) {
    int widths = 0;
    for (int column = 0; column < table.model()->columnCount(); ++column) widths += table.columnWidth(column);
    return widths;
}

// The cells of a column whose painted lines break a text elsewhere than at a natural break, or drop its last piece
// (the number that tells near-identical names apart), as "text: line|line"; with `whole`, also those not shown whole.
// With `words`, a break between the words of a run of Chinese is natural as well.
inline QStringList names_cut(const QTableView& table, int column, bool whole = false, bool words = false) {
    QStringList cut;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        const QString text = index.data().toString();
        const QStringList lines = shell::shown_lines(table, index);
        const QStringList pieces = words ? shell::word_pieces(text) : shell::natural_pieces(text);
        QList<int> breaks{0};
        for (const QString& piece : pieces) breaks << breaks.back() + int(piece.size());
        bool sound = true;
        int at = 0;
        for (int index = 0; index < lines.size(); ++index) {
            const QString& line = lines[index];
            // A line may end anywhere before the ellipsis that shows the cut.
            const bool before_cut = index + 1 < lines.size() && lines[index + 1].startsWith("…");
            if (line.startsWith("…")) {
                sound = sound && !whole && text.endsWith(line.mid(1)) &&
                        line.mid(1).endsWith(pieces.value(pieces.size() - 1)) &&
                        breaks.contains(int(text.size() - line.size() + 1));
                at = int(text.size());
                continue;
            }
            at += int(line.size());
            sound =
                sound && text.mid(at - int(line.size()), line.size()) == line && (before_cut || breaks.contains(at));
        }
        if (!sound || (whole && at != text.size())) cut << text + ": " + lines.join('|');
    }
    return cut;
}

// The cells of a column that are painted on one line but not whole.
inline QStringList short_values_cut(const QTableView& table, int column) {
    QStringList cut;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        const QStringList lines = shell::shown_lines(table, index);
        if (lines.join("") != index.data().toString()) cut << index.data().toString() + ": " + lines.join('|');
    }
    return cut;
}

// The captions that the header would break inside a word: a caption stands in one line, or in the lines that it
// breaks itself between its `words`, each of which fits its section.
inline QStringList captions_broken_inside_words(const QTableView& table, const QStringList& words) {
    QStringList cut;
    const QHeaderView& header = *table.horizontalHeader();
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        const QStringList lines = caption.split('\n');
        for (const QString& line : lines) {
            if (header.fontMetrics().horizontalAdvance(line) > header.sectionSize(column) - 8 ||
                (lines.size() > 1 && !words.contains(line))) {
                cut << caption;
            }
        }
    }
    return cut;
}

// Whether the header shows its captions in one line.
inline bool captions_in_one_line(const QTableView& table) {
    const QHeaderView& header = *table.horizontalHeader();
    return header.height() < 2 * header.fontMetrics().lineSpacing();
}

// The cells of a column of free text whose painted lines break elsewhere than at a natural break; the last line may
// end in an ellipsis.
inline QStringList free_text_broken(const QTableView& table, int column) {
    QStringList cut;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        const QString text = index.data().toString();
        const QStringList lines = shell::shown_lines(table, index);
        QList<int> breaks{0};
        for (const QString& piece : shell::natural_pieces(text)) breaks << breaks.back() + int(piece.size());
        int at = 0;
        for (int line = 0; line + 1 < lines.size(); ++line) {
            at += int(lines[line].size());
            if (!breaks.contains(at) || !text.startsWith(lines.mid(0, line + 1).join(""))) {
                cut << text + ": " + lines.join('|');
                break;
            }
        }
    }
    return cut;
}

// The texts of a column that are painted alike though they differ, as two names cut before the number that tells them
// apart.
inline QStringList shown_alike(const QTableView& table, int column) {
    QHash<QString, QString> shown;
    QStringList alike;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        const QString painted = shell::shown_lines(table, index).join('|');
        const QString text = index.data().toString();
        if (shown.contains(painted) && shown[painted] != text) alike << shown[painted] + " ~ " + text + ": " + painted;
        shown.insert(painted, text);
    }
    return alike;
}

}  // namespace vantelo::test

#include <QTextLayout>
#include <algorithm>

namespace vantelo::test {

// The texts of a column that its cells, beside `padding` on either side, do not show whole as Qt paints them: on one
// line, where Qt elides a text even a fraction of a pixel wider than its room; or in no more than `lines` lines, broken
// at `separator`s, or at the text's own breaks where it is empty.
inline QStringList cut_as_painted(const QTableView& table, int column, int padding, int lines = 1,
                                  const QString& separator = {}) {
    QStringList cut;
    const QFontMetrics metrics = table.fontMetrics();
    const int room = table.columnWidth(column) - 2 * padding;
    const auto whole_in_a_line = [&](const QString& text) {
        return metrics.elidedText(text, Qt::ElideRight, room) == text;
    };
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QString text = table.model()->index(row, column).data().toString();
        bool whole = whole_in_a_line(text);
        if (!whole && lines > 1 && !separator.isEmpty()) {
            const QStringList parts = text.split(separator);
            whole = parts.size() <= lines && std::ranges::all_of(parts, whole_in_a_line);
        } else if (!whole && lines > 1) {
            const QRect bounds(0, 0, room, 1 << 20);
            const QRect needed = metrics.boundingRect(bounds, Qt::TextWordWrap, text);
            whole =
                needed.width() <= room &&
                needed.height() <= metrics.boundingRect(bounds, 0, QString("国\n").repeated(lines).chopped(1)).height();
        }
        if (!whole) cut << QString("%1: has %2").arg(text).arg(room);
    }
    return cut;
}

// The captions that their sections break inside a word, as Qt lays them out: each stands in one line, or in two after
// one of `first_lines`.
inline QStringList captions_broken_in_words(const QTableView& table, const QStringList& first_lines) {
    QStringList broken;
    const QHeaderView& header = *table.horizontalHeader();
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        const int padding = header.sectionSizeHint(column) - header.fontMetrics().horizontalAdvance(caption);
        QTextLayout layout(caption, header.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(header.sectionSize(column) - padding);
            lines << caption.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (lines.size() > 2 || (lines.size() == 2 && !first_lines.contains(lines[0]))) broken << lines.join('/');
    }
    return broken;
}

// The lines that a cell paints, after its delegate has laid out its text, as "text: line | line", for the cells of the
// column that a line of which does not fit or that leave out some of their text; names may drop their middle, and
// show it by an ellipsis, where `middle_may_go`.
inline QStringList cells_not_painted_whole(const QTableView& table, int column, bool middle_may_go = false) {
    QStringList cut;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        const QStyleOptionViewItem option = painted_option(table, index);
        const QString whole = index.data().toString();
        const QStyle* style = table.style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, &table) + 1;
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &table).width() - 2 * margin;
        QString shown = option.text;
        shown.replace(QChar::LineSeparator, '\n');
        const QStringList lines = shown.split('\n');
        bool fits = lines.size() * option.fontMetrics.lineSpacing() <= option.rect.height();
        for (const QString& line : lines)
            fits = fits && option.fontMetrics.elidedText(line, Qt::ElideRight, room) == line;
        QString joined = lines.join("");
        joined.remove(' ');
        QString compact = whole;
        compact.remove(' ');
        const bool kept =
            joined == compact || (middle_may_go && shown.contains("…") && compact.endsWith(joined.section("…", -1)) &&
                                  compact.startsWith(joined.section("…", 0, 0)) && joined.section("…", -1).size() >= 2);
        if (!fits || !kept) cut << whole + ": " + lines.join(" | ") + QString(" (in %1)").arg(room);
    }
    return cut;
}

// The captions shown in two lines but for those listed, each as "upper|lower", and those not whole in their sections.
inline QStringList captions_broken_but(const QTableView& table, const QStringList& natural) {
    QStringList broken;
    const QHeaderView& header = *table.horizontalHeader();
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        const QStringList lines = table.model()->headerData(column, Qt::Horizontal).toString().split('\n');
        const bool fits = lines.size() * header.fontMetrics().lineSpacing() <= header.height();
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, header.fontMetrics().horizontalAdvance(line));
        if (!fits || widest > header.sectionSize(column) - 8 ||
            (lines.size() > 1 && !natural.contains(lines.join("|"))))
            broken << lines.join("|");
    }
    return broken;
}

// The check boxes of the column's cells whose indicator the style paints narrower or lower than `least`, as "row N:
// W by H".
inline QStringList ticks_smaller_than(const QTableView& table, int column, int least) {
    QStringList small;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        const QStyleOptionViewItem option = painted_option(table, index);
        const QRect tick = table.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &table);
        if (tick.width() < least || tick.height() < least)
            small << QString("row %1: %2 by %3").arg(row).arg(tick.width()).arg(tick.height());
    }
    return small;
}

// The buttons of the cells of the column that overlap one another or stand in less than they need for their captions;
// with `gap`, also those nearer than that to one another or to the cell's top or bottom edge.
inline QStringList buttons_crowded(const QTableView& table, int column, int gap = 0) {
    QStringList crowded;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QWidget* cell = table.indexWidget(table.model()->index(row, column));
        if (cell == nullptr) continue;
        const QList<QAbstractButton*> buttons = cell->findChildren<QAbstractButton*>();
        for (int index = 0; index < buttons.size(); ++index) {
            const QAbstractButton& button = *buttons[index];
            const bool whole = button.width() >= button.sizeHint().width() &&
                               cell->rect().adjusted(0, gap, 0, -gap).contains(button.geometry());
            bool apart = true;
            for (int other = index + 1; other < buttons.size(); ++other)
                apart =
                    apart && !button.geometry().adjusted(-gap, -gap, gap, gap).intersects(buttons[other]->geometry());
            if (!whole || !apart)
                crowded << QString("row %1: %2 (%3 wide of %4 at %5,%6 in %7 by %8)")
                               .arg(row)
                               .arg(button.text())
                               .arg(button.width())
                               .arg(button.sizeHint().width())
                               .arg(button.x())
                               .arg(button.y())
                               .arg(cell->width())
                               .arg(cell->height());
        }
    }
    return crowded;
}

}  // namespace vantelo::test
