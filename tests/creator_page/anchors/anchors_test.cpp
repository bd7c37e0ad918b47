#include "creator_page/anchors/anchors.h"

#include "creator_page/anchors/location_tabs.h"
#include "creator_page/anchors/merchandise_anchor.h"
#include "support/checks.h"
#include "support/creator_page/dialects.h"

namespace vantelo::test {
namespace {

using namespace creator_page;
using testing::Contains;

TaskRow place_row(const QString& value, const QString& mode = "无") {
    TaskRow row;
    row.set(TaskColumn::MountValue, value);
    row.set(TaskColumn::PositionMode, mode);
    return row;
}

// The last of three shops of this name, and the second of two in its city.
TaskRow saved_shop(const QString& mode = "无") {
    TaskRow row = place_row("POI({9004}{老街面馆})", mode);
    row.poi_city = "杭州市";
    row.poi_city_code = "330100";
    row.poi_address = "西湖区文三路8号";
    return row;
}

TaskRow offer_row(const QString& id, const QString& title, const QString& recommendation = {}) {
    TaskRow row = place_row(id);
    row.set(TaskColumn::GroupbuyTitle, title);
    row.set(TaskColumn::SmartRecommend, recommendation);
    return row;
}

class Anchors : public InEachDialect {
protected:
    // A fresh upload form with the anchor type chosen.
    void open(const QString& type, const Json& switches = Json::object()) {
        set_page_switches(switches);
        page.navigate(centre.url("/creator-micro/content/upload"));
        page.get(Locator::css("input[type=file]")).set_files({files.write("a.mp4", "video")});
        page.get(Locator::text("重新上传"));
        ASSERT_TRUE(select_creator_anchor_type(context, type));
    }

    // What the site gets when the post is published now.
    Json published_anchor() {
        const int before = clicks();
        page.get(Locator::css("button").with_text("发布").displayed()).native_click(30s);
        EXPECT_TRUE(eventually([&] { return clicks() > before; }));
        page.get(Locator::class_prefix("card-head-"));
        return published_form()["anchor"];
    }

    QString location_failure(const TaskRow& row) {
        return thrown_message<RuntimeError>([&] { configure_creator_location_anchor(context, row); });
    }

    bool requests_are_rewritten() const {
        return !is_truthy(page.run(browser::Script("() => /native code/.test(XMLHttpRequest.prototype.open)")));
    }

    StepContext context{.page = page, .log = [this](const QString& line) { log << line; }};
};

TEST_P(Anchors, TheTypeIsReadFromTheLiveControlAndChosenOnce) {
    open(" 团购 ", {{"trace_actions", true}});  // The stale copies show this type from the start.
    const size_t actions = centre.events("action").size();
    EXPECT_TRUE(select_creator_anchor_type(context, "团购"));
    EXPECT_FALSE(select_creator_anchor_type(context, "预约工具"));
    EXPECT_EQ(centre.events("action").size(), actions);
    EXPECT_EQ(published_anchor()["type"], "团购");
}

TEST_P(Anchors, ASavedPlaceIsToldFromShopsOfTheSameName) {
    open("位置");
    configure_creator_location_anchor(context, saved_shop("打卡模式"));
    EXPECT_THAT(log, Contains("本次 POI ID 查询已确认：老街面馆"));
    EXPECT_EQ(centre.events("place_search").back()["scope"], "domestic");
    EXPECT_EQ(published_anchor(), (Json{{"type", "位置"}, {"poi_id", "9004"}, {"mode", "打卡模式"}}));
}

TEST_P(Anchors, WithoutScopeTabsTheSearchIsSentToTheSavedCity) {
    open("位置", {{"no_scope_tabs", true}, {"no_mode_control", true}, {"plain_candidates", true}});
    TaskRow row = place_row("POI({9006}{故宫})", "打卡模式");
    row.poi_city = "北京市";
    row.poi_city_code = "110000";
    configure_creator_location_anchor(context, row);
    EXPECT_THAT(log, Contains(HasText("当前页面没有打卡/带货模式切换控件")));
    EXPECT_EQ(centre.events("place_search").back()["city_name"], "北京");
    EXPECT_FALSE(requests_are_rewritten());
    EXPECT_EQ(published_anchor()["poi_id"], "9006");
}

TEST_P(Anchors, TheCityFilterIsRemovedAfterAStop) {
    open("位置", {{"no_scope_tabs", true}});
    const auto stoppable = browser::PacerScope::stop(page.pacer(), stop);
    centre.on_event([this](const Json& event) {
        if (event["event"] == "place_search" && event["city_code"] == "330100") stop.request_stop();
    });
    EXPECT_THROW(configure_creator_location_anchor(context, saved_shop()), browser::StopRequested);
    centre.on_event({});
    const auto looking = browser::PacerScope::uninterrupted(page.pacer());
    EXPECT_FALSE(requests_are_rewritten());
}

TEST_P(Anchors, AnUnconfirmedClickEndsTheSearchAndRemovesTheCityFilter) {
    open("位置", {{"no_scope_tabs", true}, {"location_never_commits", true}});
    EXPECT_EQ(location_failure(saved_shop()), "POI_COMMIT_UNCONFIRMED：已点击“老街面馆”，页面未确认最终挂载");
    EXPECT_THAT(log, Not(Contains(HasText("第 2 次独立查询"))));
    EXPECT_FALSE(requests_are_rewritten());
}

TEST_P(Anchors, APlainNameMustMatchExactly) {
    open("位置");
    EXPECT_THAT(location_failure(place_row("外滩观景")),
                AllOf(HasText("POI_NO_EXACT_MATCH：第 1 次：候选列表中没有与“外滩观景”严格一致的位置；页面候选摘要："),
                      HasText("外滩观景平台 黄浦区中山东一路"), HasText("；第 2 次：候选列表中没有")));
    configure_creator_location_anchor(context, place_row("外滩观景平台"));
    EXPECT_EQ(published_anchor()["poi_id"], "9005");
}

TEST_P(Anchors, ASearchWithoutResultsTimesOut) {
    open("位置");
    EXPECT_THAT(
        location_failure(place_row("月球基地")),
        AllOf(HasText("POI_QUERY_TIMEOUT：第 1 次：没有可见位置候选；组件状态：{"), HasText("；第 2 次：没有可见")));
    EXPECT_EQ(centre.events("place_search").back()["keywords"], "月球");
}

TEST_P(Anchors, RowsThatCannotBeSearchedFailBeforeAnyQuery) {
    open("位置", {{"mode_stuck", true}});
    EXPECT_EQ(location_failure(place_row(" ")), "POI_NO_EXACT_MATCH：任务选择了位置挂载，但位置值为空");
    EXPECT_EQ(location_failure(place_row("外滩观景平台", "带货模式")),
              "POI_COMPONENT_NOT_READY：页面存在位置模式控件，但未能切换为“带货模式”");
    EXPECT_THAT(location_failure(place_row("POI({7}{某地})")),
                HasText("POI_NO_EXACT_MATCH：POI ID 7 缺少已保存城市信息"));
    EXPECT_TRUE(centre.events("place_search").empty());
}

TEST_P(Anchors, MerchandiseOptionsGoToTheRightBranch) {
    open("位置", {{"commission_needs_second_click", true}});
    TaskRow row = saved_shop("带货模式");
    row.set(TaskColumn::PositionScope, "国内");
    row.set(TaskColumn::StorePromotion, "开启");
    row.set(TaskColumn::SmartRecommend, "关闭");
    row.set(TaskColumn::Suppliers, "丙供应商，乙供应商");
    configure_creator_location_anchor(context, row);
    EXPECT_THAT(log, Contains(HasText("带货位置范围已确认为：国内")));
    EXPECT_EQ(published_anchor(), parse_json(R"({"type": "位置", "poi_id": "9004", "mode": "带货模式",
        "store_promotion": true, "smart_recommendation": false, "suppliers": ["乙供应商", "丙供应商"]})"));
}

TEST_P(Anchors, NamingEverySupplierKeepsThemAll) {
    open("位置");
    TaskRow row = saved_shop("带货模式");
    row.set(TaskColumn::Suppliers, "甲供应商、乙供应商、丙供应商");
    configure_creator_location_anchor(context, row);
    EXPECT_EQ(published_anchor()["suppliers"], (Json{"甲供应商", "乙供应商", "丙供应商"}));
}

TEST_P(Anchors, AMissingSupplierFailsBothAttempts) {
    open("位置");
    TaskRow row = saved_shop("带货模式");
    row.set(TaskColumn::Suppliers, "丁记食品");
    EXPECT_THAT(location_failure(row),
                AllOf(HasText("POI_NO_EXACT_MATCH：第 1 次：带货挂载失败：未找到指定供应商：丁记食品；页面可选项："),
                      HasText("甲供应商、乙供应商"), HasText("；第 2 次：带货挂载失败：")));
}

TEST_P(Anchors, APlaceWithoutCommissionIsSelectedDirectly) {
    open("位置");
    TaskRow row = place_row("外滩观景平台", "带货模式");
    row.set(TaskColumn::StorePromotion, "开启");
    configure_creator_location_anchor(context, row);
    EXPECT_THAT(log, Contains(HasText("带货模式位置候选已直接选中：外滩观景平台（候选没有返佣配置入口）")));
    EXPECT_EQ(published_anchor(), (Json{{"type", "位置"}, {"poi_id", "9005"}, {"mode", "带货模式"}}));
}

TEST_P(Anchors, ARedrawnCandidateIsOnlyReplacedByARowWithItsWholeText) {
    open("位置");
    ASSERT_EQ(select_creator_location_mode(page, MERCHANDISE_MODE), ControlOutcome::Changed);
    click_location_placeholder(page, 30s);
    ASSERT_EQ(select_creator_location_scope(page, "国内", 30s), ControlOutcome::Changed);
    const auto search = [this](const QString& keywords) {
        retrigger_creator_location_search(page, keywords, 30s);
        return wait_for_creator_location_options(page, {}, 60s);
    };
    const LocationCandidate branch = search("老街面馆").at(3);
    const auto configure = [&] { configure_merchandise_location_anchor(context, branch, "老街面馆", {true, {}, {}}); };

    search("湖滨路");
    EXPECT_EQ(thrown_message<RuntimeError>(configure), "带货挂载失败：未找到完整位置候选");
    search("老街面馆");
    configure();
    EXPECT_EQ(published_anchor()["poi_id"], "9004");
}

TEST_P(Anchors, AGroupBuyOfferIsMountedWithItsRecommendation) {
    open("团购");
    configure_groupbuy_anchor(context, offer_row("7001", "周末特惠"), {});
    EXPECT_EQ(published_anchor(), parse_json(R"({"type": "团购", "offer_id": "7001", "title": "周末特惠",
        "smart_recommendation": true, "brand_scope": "仅推荐同品牌商品"})"));

    open("团购");
    configure_groupbuy_anchor(context, offer_row("7002", "一人食", "关闭"), {});
    EXPECT_EQ(published_anchor(), parse_json(R"({"type": "团购", "offer_id": "7002", "title": "一人食",
        "smart_recommendation": false, "brand_scope": ""})"));
}

TEST_P(Anchors, AGroupBuyOfferThatIsNotMountedFails) {
    open("团购", {{"groupbuy_sheet_stays_open", true}});
    const struct {
        QString id, title, reason;
    } cases[] = {{"", "", "任务表中的团购值为空"},
                 {"7001", " ", "团购推广标题为空"},
                 {"404", "特惠", "未找到可点击的团购商品候选（ID 404）"},
                 {"7001", "特惠", "点击添加后团购配置面板仍未关闭"}};
    for (const auto& failing : cases) {
        const TaskRow row = offer_row(failing.id, failing.title);
        EXPECT_EQ(thrown_message<RuntimeError>([&] { configure_groupbuy_anchor(context, row, {}); }),
                  "团购挂载失败：" + failing.reason);
    }
}

TEST_P(Anchors, AnImageFolderIsPublishedWithEachType) {
    const struct {
        QString type;
        TaskRow cells;
        const char* form_path;
        QString arrives;
    } cases[] = {{" 位置 ", saved_shop(), "/anchor/poi_id", "9004"},
                 {"团购", offer_row("7002", "一人食"), "/anchor/offer_id", "7002"},
                 {"购物车", place_row("https://shop.invalid/7"), "/cart/link", "https://shop.invalid/7"},
                 {"小程序", place_row("https://mini.invalid/8"), "/mini_program", "https://mini.invalid/8"}};
    for (const auto& anchor : cases) {
        TaskRow row = anchor.cells;
        row.set(TaskColumn::Media, image_row().media());
        row.set(TaskColumn::MountType, anchor.type);
        row.set(TaskColumn::ProductName, "茶叶");
        row.set(TaskColumn::PublishTime, "立即发布");
        const RoutineResult result = publish(row);
        ASSERT_EQ(result.status, RoutineResult::Status::Published) << anchor.type << result.detail;
        EXPECT_EQ(published_form().value(Json::json_pointer(anchor.form_path), QString()), anchor.arrives);
    }
}

TEST_P(Anchors, ALostBrowserIsNotTakenForAMissingControl) {
    open("位置");
    page.close();
    EXPECT_THROW(select_creator_anchor_type(context, "团购"), browser::DisconnectedError);
    EXPECT_THROW(configure_creator_location_anchor(context, saved_shop()), browser::DisconnectedError);
    EXPECT_THROW(configure_groupbuy_anchor(context, offer_row("7001", "特惠"), {}), browser::DisconnectedError);
}

RUN_IN_EACH_DIALECT(Anchors);

}  // namespace
}  // namespace vantelo::test
