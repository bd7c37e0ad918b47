// The demo starts the stand-in creator centre again on the same folder, and the day goes on there.
#include "base/text.h"
#include "standin/creator_centre/creator_centre.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

TEST(StandinState, ASecondStartKeepsTheWorksTheLoginsAndTheLedger) {
    const TempDir folder;
    const CreatorCentreOptions options{.ledger_file = folder.path("ledger.jsonl"),
                                       .state_file = folder.path("state.json")};
    const QDateTime posted = QDateTime::currentDateTime().addDays(-3);
    Json cookies;
    {
        CreatorCentre centre(options);
        centre.add_account({.nickname = "小店", .douyin_id = "dy_7", .works = {{"旧作品", posted, "禁止播放", true}}});
        centre.add_account({.nickname = "二店"});
        centre.change("小店", [](CreatorAccount& account) {
            account.works.insert(account.works.begin(), {"新作品", QDateTime::currentDateTime(), "审核中"});
            account.page = {{"refuse_deletions", true}};
        });
        centre.record("publish_click", "小店", {{"form", {{"text", "新作品"}}}});
        cookies = centre.cookies("小店");
    }

    const CreatorCentre again(options);
    const CreatorAccount account = again.account("小店");
    ASSERT_EQ(account.works.size(), 2U);
    EXPECT_EQ(account.works[0].title, "新作品");
    EXPECT_EQ(account.works[1].published_at, posted);
    EXPECT_EQ(account.works[1].status, "禁止播放");
    EXPECT_TRUE(account.works[1].pinned);
    EXPECT_EQ(account.douyin_id, "dy_7");
    EXPECT_EQ(account.page, (Json{{"refuse_deletions", true}}));
    EXPECT_EQ(again.cookies("小店")[0]["value"], cookies[0]["value"]);
    EXPECT_TRUE(again.has_account("二店"));
    EXPECT_EQ(again.events("publish_click", "小店").size(), 1U);
}

}  // namespace
}  // namespace vantelo::test
