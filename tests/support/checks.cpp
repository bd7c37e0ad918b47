#include "support/checks.h"

#include <QCoreApplication>
#include <thread>

#include "base/clock.h"

namespace vantelo::test {

bool eventually(const std::function<bool()>& condition, Seconds limit) {
    const Deadline deadline(limit);
    while (!condition()) {
        if (deadline.expired()) return false;
        std::this_thread::sleep_for(5ms);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

}  // namespace vantelo::test
