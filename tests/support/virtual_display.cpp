#include "support/virtual_display.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <iostream>
#include <optional>

#include "base/text.h"
#include "platform/system.h"
#include "support/linux_programs.h"
#include "support/paths.h"

namespace vantelo::test {

VirtualDisplay::VirtualDisplay(const QString& screen)
    : server_(platform::Process::start(linux_program({.program = "Xvfb",
                                                      .arguments = {"-displayfd", "1", "-screen", "0", screen + "x24"},
                                                      .output = platform::Output::Capture}))) {
    // It writes the display's number once it is ready, perhaps after some complaints on its other stream.
    QByteArray number;
    for (int reads = 0; !number.contains('\n') && reads < 100; ++reads) {
        const platform::ProcessOutput output = server_.read(60s);
        number += output.out;
        if (output.ended) break;
    }
    if (!number.contains('\n')) throw RuntimeError("Xvfb did not start: " + QString::fromUtf8(number));
    name_ = ':' + trim(QString::fromUtf8(number));
}

void VirtualDisplay::add_window_manager() {
    window_manager_.emplace(platform::Process::start(linux_program({.program = "openbox",
                                                                    .arguments = {"--sm-disable"},
                                                                    .environment = {{"DISPLAY", name_}},
                                                                    .output = platform::Output::Discard})));
    // It has taken the display once it names itself as its window manager on the root window.
    const platform::ProcessResult ready = platform::run_process(
        linux_program({.program = "sh",
                       .arguments = {"-c",
                                     "for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | "
                                     "grep -q 'window id' && exit 0; sleep 0.1; done; exit 1"},
                       .environment = {{"DISPLAY", name_}},
                       .output = platform::Output::CaptureMerged}),
        30s);
    if (ready.exit_code != 0) throw RuntimeError("openbox did not take the display: " + QString::fromUtf8(ready.out));
}

VirtualDisplay::~VirtualDisplay() {
    if (window_manager_) {
        window_manager_->terminate();
        window_manager_->wait(30s);
    }
    server_.terminate();
    server_.wait(30s);
}

bool ran_on_virtual_display(Seconds limit, const VirtualScreen& screen) {
    // Under Wine the windows are Wine's, on the display that Wine was given.
    const QString platform = WINDOWS_BUILD ? "windows" : "xcb";
    if (QGuiApplication::platformName() == platform) return false;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::optional<VirtualDisplay> display;
    QMap<QString, QString> environment{{"QT_QPA_PLATFORM", platform}};
    if (!WINDOWS_BUILD) {
        environment["DISPLAY"] = display.emplace(screen.size).name();
        if (screen.framed) display->add_window_manager();
    }
    const platform::ProcessResult child =
        platform::run_process({.program = platform::current_executable(),
                               .arguments = {fmt("--gtest_filter={}.{}", test.test_suite_name(), test.name())},
                               .environment = environment,
                               .output = platform::Output::CaptureMerged},
                              limit);
    std::cout << child.out.toStdString();
    EXPECT_EQ(child.exit_code, 0) << "the test failed on the virtual display";
    return true;
}

}  // namespace vantelo::test
