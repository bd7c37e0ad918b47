#include "support/checks.h"
#include "violation/control/datasets.h"
#include "violation/page/evidence.h"
#include "violation/rules/risk.h"
#include "violation/rules/schedule.h"
#include "violation/rules/settings.h"
#include "violation/rules/work_identity.h"
#include "violation/scan/monitor_service.h"

namespace vantelo::test {
using namespace violation;

TEST(ViolationSettings, OlderAndMalformedSettingsNeverDeleteMoreThanTheySaid) {
    const auto merged = [](const char* json) { return merged_violation_settings(parse_json(json)); };
    const ViolationSettings old =
        merged(R"({"scan_range": "最近 300 条", "mine": 1, "schedule_times": "14:00，2:5；02:05 25:00 7：30",
        "actions": {"仅自己可见": "只记录", "私密": "自动删除", "禁止播放": 5}})");
    EXPECT_EQ(old.scan_limit, 300);
    EXPECT_EQ(old.schedule_times, QStringList({"02:05", "14:00"}));
    for (const char* type : {"限制自己可见", "私密", "禁止播放"})
        EXPECT_EQ(old.action_for(type), ACTION_RECORD) << type;
    EXPECT_EQ(old.action_for("审核不通过"), ACTION_DELETE);
    EXPECT_THAT(dump_json(old.to_json()),
                AllOf(HasText(R"("mine":1)"), Not(HasText("scan_range")), Not(HasText("仅自己可见"))));
    EXPECT_EQ(merged_violation_settings(old.to_json()).to_json(), old.to_json());
    EXPECT_EQ(merged(R"({"actions": "只记录"})").action_for("审核不通过"), ACTION_RECORD);
    EXPECT_EQ(merged("[]").to_json(), ViolationSettings().to_json());
}

TEST(ViolationSchedule, OnlyTheLatestMissedSlotSinceTheStartIsDue) {
    const QStringList times = {"02:00", "14:00"};
    const QString cases[][4] = {{"2026-03-10 15:00", "2026-03-09 14:00", "", "2026-03-10 14:00"},
                                {"2026-03-10 01:00", "", "", "2026-03-09 14:00"},
                                {"2026-03-10 02:00", "2026-03-10 02:00", "", ""},
                                {"2026-03-10 03:10", "", "2026-03-10 02:30:00", ""}};
    for (const auto& [now, last, started, due] : cases)
        EXPECT_EQ(due_schedule_slot(parse_slot(now), times, last, started), due) << now;
    EXPECT_EQ(next_schedule_slot(parse_slot("2026-03-10 14:00"), times), "2026-03-11 02:00");
}

TEST(WorkIdentity, OnlyALongTitleMayBeCut) {
    const QString long_title = "[新]" + QString("😀长").repeated(40);
    EXPECT_TRUE(visible_work_title_matches(long_title, "【新】" + QString("😀长").repeated(11) + "…"));
    EXPECT_FALSE(visible_work_title_matches(long_title, "【新】" + QString("😀长").repeated(10) + "…"));
    EXPECT_FALSE(visible_work_title_matches("短标题", "短标题二"));
    EXPECT_TRUE(is_same_work({.work_title = "短 标题。", .publish_time = "2026年3月1日 8:05"},
                             {.work_title = "短\n标题", .publish_time = "2026-03-01 08:05"}));
    EXPECT_FALSE(is_same_work({.work_title = "同", .publish_time = "2026-03-01"},
                              {.work_title = "同", .publish_time = "2026-03-01"}));
}

TEST(RiskClassification, AMarkerCountsOnlyForARestrictionNowInForceOnTheWork) {
    // Every exception, with its own example; and the marker, standing alone or said to go on, still counts.
    for (const RiskException& exception : RISK_EXCEPTIONS)
        EXPECT_FALSE(classify_risk(exception.example)) << exception.example;
    const std::pair<const char*, const char*> cases[] = {
        {"申诉成功，已解除减少推荐", nullptr},
        {"流量受限已解除", nullptr},
        {"已撤销“仅自己可见”", nullptr},
        {"挂车商品已下架", nullptr},
        {"小程序已下架；作品审核不通过", "审核不通过"},
        {"购物车链接违规下架", nullptr},
        {"申诉通过：减少推荐", nullptr},
        {"流量受限，申诉中", "流量减少"},
        {"减少推荐未解除", "减少推荐"},
        {"无法解除流量受限", "流量减少"},
        {"流量受限解除失败", "流量减少"},
        {"作品已下架", "明确违规下架"},
        {"已解除减少推荐，但作品已下架", "明确违规下架"},
    };
    for (const auto& [text, type] : cases) {
        const auto risk = classify_risk(text);
        EXPECT_EQ(risk ? risk->type : QString(), QString(type ? type : "")) << text;
        EXPECT_EQ(shows_risk(text, "流量减少"), QString(type ? type : "") == "流量减少") << text;
    }
}

TEST(WorkIdentity, ALongerTitleThatHoldsAnotherIsAnotherWork) {
    const QString title = "春季新品上市，店里的每一件衣服都打八折，欢迎大家来店里看看";
    const QString longer = title + "（完整版）";
    EXPECT_FALSE(visible_work_title_matches(title, longer));
    EXPECT_FALSE(visible_work_title_matches(longer, title));
    // Cut off by the page, a title may go on, and a card may show less of it.
    EXPECT_TRUE(visible_work_title_matches(title.left(24) + "…", longer));
    EXPECT_TRUE(visible_work_title_matches(longer, title.left(24) + "…"));
    EXPECT_TRUE(visible_work_title_matches(title + "。", title));

    const ViolationRecord record{.work_title = title, .publish_time = "2026-03-01 08:05"};
    const auto work = [](const QString& shown, const QString& link = {}) {
        return Work{.work_title = shown, .publish_time = "2026年3月1日 8:05", .work_url = link};
    };
    EXPECT_EQ(indistinguishable_works(record, {work(title), work(longer), work(title.left(24) + "…")}), 1);
    EXPECT_EQ(indistinguishable_works(record, {work(title), work(title)}), 2);
    ViolationRecord linked = record;
    linked.work_url = "/video/1?from=list";
    EXPECT_EQ(indistinguishable_works(linked, {work(title, "/video/1"), work(title, "/video/2")}), 1);
}

TEST(WorkIdentity, TheWorkIdOfALinkDecidesWhateverItsForm) {
    const ViolationRecord record{.work_url = "http://127.0.0.1:1/creator-micro/work-management/work-detail/7461?x=1"};
    const QString cases[][2] = {{"/creator-micro/content/manage?enter_from=search&modal_id=7461", "same"},
                                {"http://127.0.0.1:1/video/7461/", "same"},
                                {"/video/7462?modal_id=", "other"},
                                {"/creator-micro/content/manage?modal_id=7462", "other"},
                                {"", "same"}};
    for (const auto& [link, verdict] : cases)
        EXPECT_EQ(links_differ(record, {.work_url = link}), verdict == "other") << link;
}

TEST(WorkIdentity, APromptMayNameTheWorkByItsStart) {
    const ViolationRecord record{.work_title = "要确认两次的违规作品"};
    const std::pair<const char*, bool> cases[] = {
        {"要确认两次…", true}, {"要确认两次的违规作品", true},    {"要确认三次…", false},
        {"…", false},          {"要确认两次的违规作品二", false}, {"要确认两次的违规作品之一…", false}};
    for (const auto& [named, matches] : cases) EXPECT_EQ(named_work_matches(record, named), matches) << named;
}

TEST(WorkCard, WithoutATitleElementOnlyTheStatusCounts) {
    const Work work = payload_metadata(
        parse_json(
            R"({"has_title": false, "status": "已发布", "details": "旧款已下架 播放 9\n2026年3月1日 08:00\n播放 3"})"),
        "店");
    EXPECT_FALSE(finding_of(work, {}));
    EXPECT_EQ(work.work_title + work.counters[0], "旧款已下架 播放 93");
}

TEST(ReviewSummary, JoinsAReasonThatIsPrintedOneCharacterToALine) {
    EXPECT_EQ(extract_review_summary("审核结果：限流\n违规原因\n搬\n运\n修改建议：无"), "限流；搬运");
    EXPECT_EQ(extract_review_summary("其他", " 原样 "), "原样");
}

TEST(Evidence, ANicknameCannotLeaveItsFolder) {
    const QString cases[][2] = {{"..", "__"}, {"a/b:\n", "a_b__"}, {"店. ", "店__"}, {"nul.txt", "_nul.txt"},
                                {"", "_"},    {"a.b 店", "a.b 店"}};
    for (const auto& [name, folder] : cases) EXPECT_EQ(evidence_folder_name(name), folder);
}

TEST(ScanConcurrency, FollowsTheScarcestResource) {
    EXPECT_EQ(adaptive_violation_workers(10, 4, 6, 8), 3);
    EXPECT_EQ(adaptive_violation_workers(0, 4, 6, 8), 1);
    EXPECT_EQ(adaptive_violation_workers(64, 24, 6, 4), 2);
}

TEST(ViolationOverview, OnlyADeletedWorkCountsAsHandled) {
    std::vector<ViolationRecord> records;
    for (const QString& state : {status::DELETED, status::RECORDED, status::AWAITING_REVIEW}) {
        records.push_back(
            {.account_name = "小店", .work_key = state, .risk_type = "禁止播放", .handling_status = state});
    }
    const Dataset overview = build_datasets(records, {}).overview;
    ASSERT_EQ(overview.size(), 1);
    // Works, awaiting, handled.
    EXPECT_THAT(overview[0].values.mid(2, 3), testing::ElementsAre("3", "1", "1"));
}

TEST(ViolationRisk, AnAccountIsNeverRatedBelowItsWorstWork) {
    std::vector<ViolationRecord> records;
    const auto add = [&](const QString& account, const QString& type, int times) {
        for (int number = 0; number < times; ++number)
            records.push_back({.account_name = account, .work_key = type + QString::number(number), .risk_type = type});
    };
    add("一条审核不通过", "审核不通过", 1);
    add("三条流量减少", "流量减少", 4);
    add("一条私密", "私密", 1);
    QStringList rated;
    for (const DatasetRow& entry : build_datasets(records, {{.name = "干净"}}).risk)
        rated << entry.values[0] + ":" + entry.values[4] + ":" + entry.values[6] + ":" + entry.values[7];
    // Name, high-risk works, score, level; the high-risk account leads although another scores more.
    EXPECT_THAT(rated, testing::ElementsAre("一条审核不通过:1:30:高风险", "三条流量减少:0:48:中风险",
                                            "一条私密:0:3:低风险", "干净:0:0:正常"));
}

}  // namespace vantelo::test
