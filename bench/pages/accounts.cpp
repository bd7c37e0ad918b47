#include <QApplication>

#include "base/text.h"
#include "pages/accounts/ui/accounts_page.h"
#include "shell/ui/appearance.h"
#include "support/bench.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"

void vantelo::bench::run_benchmarks() {
    const test::TempDir folder;
    JsonStore store(folder.path("config.json"));
    store.with_one_save([&] {
        for (int number = 0; number < 400; ++number) {
            const QString name = fmt("账号{}", number);
            store.upsert_account({.name = name, .profile_dir = folder.path(name), .cookie_secret = QString(600, 'c')});
        }
    });
    publishing::AccountService service({store, {}}, folder.path("账号文件夹"));
    test::FakePrompts prompts;
    shell::apply_appearance({folder.path(), folder.path()});
    pages::AccountsPage page({store, service, prompts}, folder.path());
    page.resize(1500, 880);
    page.show();

    const auto refresh = [&] {
        page.refresh_accounts();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    report_at_most("pages: the accounts page at 400 accounts", median_milliseconds(21, refresh), 50, "ms");
}
