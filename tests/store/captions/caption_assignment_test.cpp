#include "store/captions/caption_assignment.h"

#include "support/checks.h"

namespace vantelo::test {

TEST(CaptionAssignment, DealsByStrategyAndBinding) {
    const CaptionPool three = {{"a"}, {"b"}, {"c"}};
    const struct {
        CaptionPool pool;
        QString strategy;
        QString expected;
    } cases[] = {
        {three, "指定账号/视频优先", "abcab"},
        {three, CAPTION_STRATEGY_PER_ACCOUNT, "ababc"},
        {three, CAPTION_STRATEGY_SHUFFLE, "bacba"},
        {{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}, CAPTION_STRATEGY_SHUFFLE, "dacbe"},
        {{{"a"}, {"b"}, {"d", "", "y"}, {"e", "", "y"}}, CAPTION_STRATEGY_CYCLE, "abded"},
        {{{"a"}, {"b"}, {"v", "", "", "D:\\Clip1.MP4"}}, CAPTION_STRATEGY_CYCLE, "avbab"},
        {{{"a", "", "x"}}, CAPTION_STRATEGY_CYCLE, "aaaaa"},
        {{{" ", "", "x"}}, CAPTION_STRATEGY_CYCLE, "-----"},
    };
    for (const auto& [pool, strategy, expected] : cases) {
        QString dealt;
        for (const auto& item :
             assign_copywriting_items(pool, {{"x"}, {"x", "/m/clip1.mp4"}, {"y"}, {"y"}, {"y"}}, strategy)) {
            dealt += item ? item->caption : "-";
        }
        EXPECT_EQ(dealt, expected);
    }
}

}  // namespace vantelo::test
