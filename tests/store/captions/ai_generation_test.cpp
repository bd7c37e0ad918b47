#include "store/captions/ai_generation.h"

#include <future>

#include "base/text.h"
#include "standin/chat_service.h"
#include "store/captions/ai_reply.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

struct AiGeneration : testing::Test {
    CaptionPool generate(const QStringList& keys) {
        std::vector<AiConnection> connections;
        for (const QString& key : keys) connections.push_back({" Qwen ", key, service.api_base() + "/", "m"});
        return generate_ai_copywriting_distributed(net::HttpClient(), connections, request);
    }

    ChatService service;
    AiCaptionRequest request;
};

CaptionPool read(const QString& content, const AiCaptionRequest& request = {}) {
    const Json choice = {{"message", {{"content", content}}}};
    return read_ai_reply({{"choices", Json::array({choice})}}, request, "AI");
}

}  // namespace

TEST_F(AiGeneration, KeepsTheRowOrderWhenOthersTakeOverFromARefusingAndAStallingProvider) {
    for (int number = 0; number < 35; ++number) request.video_names.append(fmt("D:\\素材\\v{}.mp4", number));
    std::atomic<int> last_report = 0;
    request.progress_callback = [&](int done, int) { last_report = done; };
    request.timeout = 15s;

    const CaptionPool pool = generate({"bad", "good", "stall"});
    ASSERT_EQ(pool.size(), 35U);
    for (int row = 0; row < 35; ++row) {
        const QString video = fmt("v{}.mp4", row);
        EXPECT_EQ(pool[row], (CopywritingItem{"good写的" + video, "美食 探店", "", video, "AI-阿里云百炼·通义千问/m"}));
    }
    EXPECT_EQ(last_report, 35);
}

TEST_F(AiGeneration, HasAtMostFourRequestsInFlight) {
    request.count = 6;
    service.open.clear();
    auto pool = std::async(std::launch::async, [&] { return generate({"a", "b", "c", "d", "e", "f"}); });
    EXPECT_TRUE(eventually([&] { return service.requests().size() == 4; }));
    EXPECT_FALSE(eventually([&] { return service.requests().size() > 4; }, 300ms));
    service.open.set();
    EXPECT_EQ(pool.get()[5].caption, "f写的1");
}

TEST_F(AiGeneration, GivesEveryReasonAndNothingPartial) {
    request.count = 20;
    EXPECT_THAT(thrown_message([&] {
                    generate({"bad", "short"});
                }),
                AllOf(HasText("所选 AI 模型均生成失败："), HasText("调用失败（HTTP 401）：密钥无效"),
                      HasText("只返回 9 条有效文案，预期 10 条")));
    EXPECT_EQ(thrown_message([&] { generate({" "}); }), "请至少勾选一个已经保存 API Key 的 AI 模型。");
    request.stop.request_stop();
    EXPECT_THROW(generate({"stall"}), StoppedError);
}

TEST(AiReply, FindsTheItemsAndAppliesTheWordRules) {
    const AiCaptionRequest request{
        .length = 20, .topic_count = 2, .required_words = "优惠，限时", .forbidden_words = "最"};
    const CaptionPool items = read(R"(好的：{"items":[5,{"文案":"最优惠。","topics":"#最 #美食 #探店,周末"},)"
                                   R"({"caption":"限时优惠😀😀😀😀😀😀😀😀😀😀😀😀😀😀，还有更多"}]} 完)",
                                   request);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].caption, "优惠。限时");
    EXPECT_EQ(items[0].topic, "美食 探店");
    EXPECT_EQ(items[1].caption, "限时优惠" + QString("😀").repeated(14) + "。");

    EXPECT_EQ(read(R"([{"caption":"甲"}])").size(), 1U);
    EXPECT_THAT(thrown_message([] { read("抱歉"); }), HasText("不是有效 JSON"));
    EXPECT_THAT(thrown_message([] { read("{坏}"); }), HasText("格式无法识别"));
    EXPECT_THAT(thrown_message([] { read("7"); }), HasText("数据格式错误"));
}

TEST(AiReply, AnUnnamedItemNeverTakesTheVideoOfALaterOne) {
    CaptionPool items = {{.caption = "1", .video = "别的.mp4"}, {.caption = "2", .video = "A.MP4"}};
    bind_to_videos(items, {"a.mp4", "b.mp4"});
    EXPECT_EQ(items[0].video, "b.mp4");
    EXPECT_EQ(items[1].video, "a.mp4");
}

}  // namespace vantelo::test
