#include "publishing/worker/protocol.h"

#include "platform/channel.h"
#include "publishing/worker/worker_entry.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/publishing/job_fixture.h"

namespace vantelo::test {
namespace {

using namespace publishing;

TEST(WorkerProtocol, JobsAndResultsArriveAsTheyLeft) {
    JobFixture fixture;
    fixture.add_row().set_cell(TaskColumn::StarTask, qint64(7300000000000000001));
    AccountJob& job = fixture.job;
    job.proxy = ProxyEndpoint{.name = "代理", .host = "10.0.0.1", .port = 8080};
    job.completed = {3, 5};
    job.headless = false;
    job.dry_run = true;
    job.max_items = 2;
    job.daily_limit = 9;
    job.published_today = 4;
    job.turn = {RowIds(), {1}, 1790000000.25, "标记"};
    job.poi_library = {{"42", "老店"}};
    EXPECT_EQ(decode_job(encode_job(job)), job);

    const RunResult result{"小店",
                           1,
                           2,
                           true,
                           true,
                           true,
                           true,
                           true,
                           3,
                           4,
                           5,
                           "标记",
                           {6},
                           {7},
                           {8},
                           AccountStop{AccountStopReason::VerificationTimeout, "停"},
                           TaskHold{TaskHoldReason::CoverLoadingTimeout, "等"},
                           RowFailure{{"甲", "乙", "丙"}, 9, "a.mp4"}};
    EXPECT_EQ(std::get<FinishedEvent>(decode_event(encode_event(FinishedEvent{result}))).result, result);
}

TEST(WorkerProtocol, AResultReadsAsASentenceInTheRunLog) {
    const RunResult result{
        .success = 1,
        .failed = 2,
        .skipped_row_indices = {4},
        .failed_row_indices = {0, 2},
        .error = RowFailure{{"素材检查", "素材文件不可用：文件为空（0 字节）：a.mp4", "换一个文件"}, 3}};
    EXPECT_EQ(
        result.summary(),
        "本次成功 1 条，失败 2 条；失败的是第 1、3 条；跳过第 5 条；最近的问题在第 3 条：素材文件不可用：文件为空（0 "
        "字节）：a.mp4");
    EXPECT_EQ(RunResult{}.summary(), "本次成功 0 条，失败 0 条");
    const RunResult limited{.success = 1, .daily_limit_reached = true, .published_today = 2, .daily_limit = 2};
    EXPECT_EQ(limited.summary(), "本次成功 1 条，失败 0 条；本任务今日累计已发布 2 条，达到每天 2 条上限");
}

TEST(WorkerProtocol, AMalformedJobFailsOnceAndTheWorkerTakesTheNext) {
    JobFixture fixture;
    Json without_account = parse_json(encode_job(fixture.job));
    without_account["account_data"] = 5;
    platform::Channel channel(platform::Link::create());
    const auto worker = channel.start_child({.program = test_program("test_worker"), .arguments = {WORKER_SWITCH}});
    channel.send("{not json");
    channel.send(dump_json(without_account));
    channel.send(encode_job(fixture.job));
    fixture.job.task_path += ".gone";
    channel.send(encode_job(fixture.job));
    channel.send(END_MARKER);
    while (const auto message = channel.receive(60s)) fixture.receive(decode_event(*message));

    const auto failures = fixture.events<FailedEvent>();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].error.trimmed().endsWith("账号配置必须是对象。")) << failures[1].error;
    const auto results = fixture.events<FinishedEvent>();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].result, RunResult{.account = JobFixture::ACCOUNT});
    EXPECT_FALSE(results[1].result);
    EXPECT_THAT(fixture.log(), HasText("未找到任务表：春季.xlsx.gone"));
    ASSERT_TRUE(worker.wait(60s));
    EXPECT_EQ(worker.exit_code(), 0);
}

}  // namespace
}  // namespace vantelo::test
