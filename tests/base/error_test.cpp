#include "base/error.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

struct ScriptStuck : TimeoutError {
    using TimeoutError::TimeoutError;
};

TEST(ErrorSentence, OurSentenceStandsWithoutItsKindAndALibrarysEnglishOnlyInBrackets) {
    EXPECT_EQ(error_sentence(TimeoutError("访问 a.example 超时。")), "访问 a.example 超时");
    EXPECT_EQ(error_sentence(ScriptStuck("页面脚本没有返回")), "页面脚本没有返回");
    EXPECT_EQ(error_sentence(RuntimeError(" ")), "操作没有完成");
    EXPECT_EQ(error_sentence(std::out_of_range("vector::_M_range_check")),
              "程序内部错误（out_of_range: vector::_M_range_check）");
}

}  // namespace
}  // namespace vantelo::test
