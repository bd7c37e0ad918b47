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
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "base/error.h"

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

}  // namespace vantelo::test
