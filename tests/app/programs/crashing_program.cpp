// usage: crashing_program LOG_DIR handler|thread|fault
#include <QTimer>
#include <csignal>
#include <thread>

#include "app/guarded_application.h"
#include "platform/system.h"

using namespace vantelo;

// Exported, so that the stacks name them.
void crash_test_throws() {
    throw ValueError("登录失败 token=abc123");
}

void crash_test_waits(Event& started) {
    started.set();
    LocalEvent().wait(FOREVER);
}

int main(int argc, char** argv) {
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    shell::install_crash_diagnostics(arguments[1]);
    const app::GuardedApplication qt(argc, argv);

    if (arguments[2] == "thread") std::thread(crash_test_throws).join();
    if (arguments[2] == "fault") {
        LocalEvent started;
        std::thread([&] { crash_test_waits(started); }).detach();
        started.wait(FOREVER);
        std::raise(SIGSEGV);
    }
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        crash_test_throws();
    });
    return QApplication::exec();
}
