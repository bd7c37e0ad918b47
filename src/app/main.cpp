#include <QApplication>
#include <QMainWindow>

#include "platform/system.h"

int main(int argc, char** argv) {
    vantelo::platform::prepare_process();
    QApplication application(argc, argv);
    QMainWindow window;
    window.show();
    return QApplication::exec();
}
