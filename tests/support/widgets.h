// Finds and uses widgets as an operator would: by what they say.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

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

}  // namespace vantelo::test
