#include <QFile>

#include "base/path.h"
#include "pages/accounts/ui/accounts_page.h"
#include "support/app/installation.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

TEST(AccountDeletion, ItsRunningAndWaitingJobsEndAndNothingComesBack) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    const Account account = installation.add_account("小店");
    const QStringList tasks{installation.add_task("一", {"小店", "小店"}), installation.add_task("二", {"小店"})};
    app::Application& app = installation.open_window();
    for (const QString& task : tasks) app.desk.starter.execute_task_file(task);
    ASSERT_TRUE(eventually([&] { return !installation.browsers().empty(); }, 200s)) << installation.run_log();

    auto* page = qobject_cast<pages::AccountsPage*>(app.window.page(shell::PageId::Accounts));
    page->account_actions().delete_account_by_profile(account.profile_dir);
    EXPECT_EQ(installation.prompts.last().title, "删除完成") << installation.prompts.last().text;

    ASSERT_TRUE(eventually([&] { return app.desk.jobs.idle() && installation.browsers().empty(); }, 200s));
    for (const QString& task : tasks) {
        EXPECT_EQ(app.desk.jobs.task_state(task), shell::JobState::Stopped);
        EXPECT_THAT(app.store.task_error(file_name(task))->reason, HasText("账号“小店”已被删除"));
    }
    EXPECT_THAT(installation.submitted(), ElementsAre());
    EXPECT_THAT(app.store.accounts(), ElementsAre());
    EXPECT_FALSE(QFile::exists(account.profile_dir)) << installation.run_log();
}

}  // namespace
}  // namespace vantelo::test
