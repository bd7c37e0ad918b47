// A QApplication that outlives an error in an event handler: the error becomes a crash report, and the loop goes on.
#pragma once

#include <QApplication>

#include "shell/startup/crash_diagnostics.h"

namespace vantelo::app {

class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            shell::report_current_exception();
            return false;
        }
    }
};

}  // namespace vantelo::app
