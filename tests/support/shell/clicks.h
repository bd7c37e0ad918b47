// Finding a window's buttons by what the operator reads on them.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>

#include "base/error.h"

namespace vantelo::test {

// The first below `parent`. Throws when there is none.
inline QAbstractButton& button_named(const QWidget& parent, const QString& caption) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->text() == caption) return *button;
    }
    throw RuntimeError("no button " + caption);
}

// Also runs what the click has put off until it is over.
inline void click_button(const QWidget& parent, const QString& caption) {
    button_named(parent, caption).click();
    QCoreApplication::processEvents();
}

}  // namespace vantelo::test
