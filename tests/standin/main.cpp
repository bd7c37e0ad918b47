// Runs the stand-in creator centre by itself, to try the program or the pages by hand.
#include <QCommandLineParser>
#include <iostream>

#include "platform/system.h"
#include "standin/creator_centre/creator_centre.h"

int main(int count, char** arguments) {
    using namespace vantelo;
    platform::prepare_process();
    const QCoreApplication application(count, arguments);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"port", "The loopback port; a free one by default.", "PORT", "0"},
                       {"ledger", "Gets one JSON line for each event.", "FILE"},
                       {"account", "A nickname; may be repeated.", "NAME", "演示账号"}});
    parser.process(application);

    try {
        test::CreatorCentre centre({.port = parser.value("port").toInt(), .ledger_file = parser.value("ledger")});
        std::cout << "creator_base_url: " << centre.url().toStdString() << std::endl;
        for (const QString& nickname : parser.values("account")) {
            centre.add_account({.nickname = nickname});
            std::cout << nickname.toStdString() << " logs in at " << centre.login_url(nickname).toStdString()
                      << std::endl;
        }
        return application.exec();
    } catch (const Error& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
}
