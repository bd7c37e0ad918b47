// usage: publishing_window INSTALLATION WORKBOOK
// The program's window with one task started, as a process that a test can kill.
#include <QApplication>

#include "support/app/installation.h"

int main(int argc, char** argv) {
    using namespace vantelo;
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    const QApplication qt(argc, argv);
    test::FakePrompts prompts;
    app::Application app(test::options_for_installation(arguments[1]), prompts);
    app.desk.starter.execute_task_file(arguments[2]);
    return QApplication::exec();
}
