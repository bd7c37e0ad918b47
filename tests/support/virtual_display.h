// X servers of a test's own, for windows and browsers that must really be shown.
#pragma once

#include <optional>

#include "platform/process.h"

namespace vantelo::test {

// Xvfb on a display number that it chooses itself; ended with the object. `screen` is as "1366x768".
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString& screen = "1920x1080");
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // Such as ":3", for DISPLAY.
    const QString& name() const { return name_; }

    // Openbox on the display, which frames windows as a desktop does: only once they are shown. Ended with the object.
    void add_window_manager();

private:
    platform::Process server_;
    QString name_;
    std::optional<platform::Process> window_manager_;
};

// For a test of real windows in a program whose windows are off screen: runs the current test again in a child
// process whose windows are on a virtual display, and reports the child's output and its failure as its own.
// True when it has done so; false in the child, which goes on with the test. In the Windows build the child's windows
// are Wine's, on the display that Wine itself was given.
struct VirtualScreen {
    QString size = "1920x1080";
    // A window manager frames the windows there, as on an operator's desktop (Wine frames its own).
    bool framed = false;
};
bool ran_on_virtual_display(Seconds limit, const VirtualScreen& screen = {});

}  // namespace vantelo::test
