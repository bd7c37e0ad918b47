#include "creator_page/anchors/location_ranking.h"
#include "creator_page/anchors/merchandise_options.h"
#include "creator_page/anchors/place_text.h"
#include "creator_page/anchors/poi_evidence.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

std::vector<int> positions(const std::vector<RankedCandidate>& ranked) {
    std::vector<int> result;
    for (const RankedCandidate& candidate : ranked) result.push_back(candidate.position);
    return result;
}

TEST(PlaceText, OnlyAWholeCellIsASavedLocation) {
    const struct {
        QString cell, id, name;
    } cases[] = {{" poi({ 123 }{ 故宫博物院 }) ", "123", "故宫博物院"},
                 {" 故宫 ", "", "故宫"},
                 {"去POI({1}{甲})", "", "去POI({1}{甲})"},
                 {"POI({1}{甲})POI({2}{乙})", "", "POI({1}{甲})POI({2}{乙})"}};
    for (const auto& [cell, id, name] : cases) {
        EXPECT_EQ(parse_poi_task_value(cell).id, id) << cell;
        EXPECT_EQ(parse_poi_task_value(cell).name, name) << cell;
    }
    EXPECT_EQ(normalize_location_name("M Stand·咖啡（西湖_店）【新】"), "mstand咖啡西湖店新");
}

TEST(PlaceText, SearchTermsGoFromTheNameToItsFragments) {
    EXPECT_THAT(creator_location_search_terms("故宫博物院", "", 5),
                ElementsAre("故宫博物院", "故宫", "故宫博物", "博物院", "故宫博物院"));
    EXPECT_THAT(creator_location_search_terms("故宫博物院", "景山前街4号", 4, true),
                ElementsAre("故宫博物院", "景山前街4号", "故宫博物", "故宫博物院"));
    // "森林公园" would leave one character, so the shorter suffix is taken.
    EXPECT_THAT(creator_location_search_terms("大森林公园", "", 2), ElementsAre("大森林公园", "大森林"));
}

TEST(LocationRanking, ScoresLikeness) {
    EXPECT_EQ(location_candidate_score("故宫 (午门)", "故宫午门"), 1000);
    EXPECT_EQ(location_candidate_score("故宫", "（）"), -1000);
    EXPECT_NEAR(location_candidate_score("故宫", "故宫博物院"), 138.1, 0.05);
    EXPECT_NEAR(location_candidate_score("故宫博物院", "故宫"), 29.1, 0.05);
    // Three of four characters match in two runs, three of five are shared, and both are parks.
    EXPECT_NEAR(location_candidate_score("中山公园", "中央公园"), 75 + 15 + 20 + 30, 0.001);
}

TEST(LocationRanking, AcceptsOnlyTheExactNameAtTheExpectedAddress) {
    const QStringList shops = {"老街面馆二店\n文三路8号", "老街面馆\n湖滨路1号", "老街面馆\n西湖区文三路8号"};
    EXPECT_THAT(positions(rank_creator_location_candidates(shops, "老街面馆")), ElementsAre(1, 2));
    EXPECT_THAT(positions(rank_creator_location_candidates(shops, "老街", {"老街面馆", "文三路 8号"})), ElementsAre(2));

    const ExpectedPlace elsewhere{"老街面馆", "别处"};
    EXPECT_THAT(positions(rank_creator_location_candidates(shops.mid(0, 2), "老街面馆", elsewhere, true)),
                ElementsAre(1));
    EXPECT_TRUE(rank_creator_location_candidates(shops.mid(0, 2), "老街面馆", elsewhere, false).empty());
    EXPECT_TRUE(rank_creator_location_candidates(shops, "老街面馆", elsewhere, true).empty());
}

TEST(PoiEvidence, MatchesByIdBeforeNameAndAddress) {
    const std::vector<Poi> rows = poi_response_rows(parse_json(R"({"data": {"poi_list": [
        "noise",
        {"poi_id": 1, "poi_name": "面馆"},
        {"poi_id": "2", "name": "面 馆", "address_info": {"address": "西湖区文三路8号"}},
        {"poi_id": "3", "poi_name": "改名了", "address_info": {"simple_addr": "近"}, "address": "远"}]}})"));

    const auto by_id = poi_response_match(rows, {"3", "面馆", "文三路8号"}).value();
    EXPECT_EQ(by_id.row, (Poi{"3", "改名了", "近"}));
    EXPECT_EQ(by_id.mode, PoiMatch::Mode::Id);
    const auto by_name = poi_response_match(rows, {"9", "面馆", "文三路8号"}).value();
    EXPECT_EQ(by_name.row.id, "2");
    EXPECT_EQ(by_name.mode, PoiMatch::Mode::NameAddress);
    EXPECT_EQ(poi_response_match(rows, {"9", "面馆", ""}).value().row.id, "1");
    EXPECT_FALSE(poi_response_match(rows, {"9", "面馆", "湖滨路"}));
    EXPECT_TRUE(poi_response_rows(parse_json("[1]")).empty());
}

TEST(MerchandiseOptions, ReadsSwitchesAndSuppliers) {
    const std::pair<QString, std::optional<bool>> cases[] = {
        {"开启", true}, {"启用", true}, {"关闭", false}, {"不启用", false}, {"默认开启", {}}, {"无", {}}, {"", {}}};
    for (const auto& [cell, request] : cases) EXPECT_EQ(parse_optional_merchandise_switch(cell), request) << cell;
    EXPECT_THAT(parse_merchandise_suppliers("甲, 乙，甲；\n丙、"), ElementsAre("甲", "乙", "丙"));
}

}  // namespace
}  // namespace vantelo::test
