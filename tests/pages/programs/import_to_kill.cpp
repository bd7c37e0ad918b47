// import_to_kill SOURCE TARGET: dies of SIGKILL while it copies a profile into a ".migrating-" folder.
#include <QDir>
#include <csignal>
#include <thread>

#include "pages/import/migration.h"

int main(int, char** arguments) {
    using namespace vantelo;
    const QString profiles = data_profiles_dir(arguments[2]);
    std::thread([profiles] {
        while (QDir(profiles).entryList({".migrating-*"}, QDir::Dirs | QDir::Hidden).isEmpty())
            std::this_thread::yield();
        std::raise(SIGKILL);
    }).detach();
    pages::migrate_user_data(arguments[1], arguments[2], system_clock());
}
