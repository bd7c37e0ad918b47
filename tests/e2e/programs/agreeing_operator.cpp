// Runs the window on the installation named by its argument, with an operator who answers every question with yes.
#include <QApplication>

#include "support/app/installation.h"

int main(int argc, char** argv) {
    using namespace vantelo;
    platform::prepare_process();
    const QApplication application(argc, argv);
    test::FakePrompts prompts;
    app::Application program(test::options_for_installation(QApplication::arguments().at(1)), prompts);
    program.window.show();
    return QApplication::exec();
}
