// X servers of a test's own, for windows and browsers that must really be shown.
#pragma once

#include "platform/process.h"

namespace vantelo::test {

// Xvfb on a display number that it chooses itself; ended with the object.
class VirtualDisplay {
public:
    VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // Such as ":3", for DISPLAY.
    const QString& name() const { return name_; }

private:
    platform::Process server_;
    QString name_;
};

// For a test of real windows in a program whose windows are off screen: runs the current test again in a child
// process whose windows are on a virtual display, and reports the child's output and its failure as its own.
// True when it has done so; false in the child, which goes on with the test. In the Windows build the child's windows
// are Wine's, on the display that Wine itself was given.
bool ran_on_virtual_display(Seconds limit);

}  // namespace vantelo::test
