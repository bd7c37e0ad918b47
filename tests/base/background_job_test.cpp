#include "base/background_job.h"

#include <thread>

#include "base/clock.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

void unexpected(const std::exception& error) {
    ADD_FAILURE() << error.what();
}

}  // namespace

TEST(BackgroundJob, ReportsInOrderOnTheReceiversThread) {
    QObject receiver;
    QStringList reports;
    const auto note = [&, home = std::this_thread::get_id()](const QString& report) {
        reports.append(std::this_thread::get_id() == home ? report : "wrong thread");
    };
    const auto work = [&](const BackgroundJob& job) {
        job.post([&] { note("progress"); });
        return QString("result");
    };
    const auto job = BackgroundJob::start(&receiver, work, note, unexpected);
    ASSERT_TRUE(eventually([&] { return !job.running(); }));
    EXPECT_EQ(reports, QStringList({"progress", "result"}));
}

TEST(BackgroundJob, ACancelEndsALongWaitAndTheErrorKeepsItsKind) {
    QObject receiver;
    QString failure;
    const auto work = [](const BackgroundJob& job) {
        if (!system_clock().sleep(1h, job.stop().child())) throw StoppedError();
    };
    BackgroundJob::start(
        &receiver, work, [] { ADD_FAILURE(); }, [&](const std::exception& error) { failure = describe_error(error); })
        .cancel();
    ASSERT_TRUE(eventually([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "StoppedError: 任务已停止");
}

TEST(BackgroundJob, OutlivesItsReceiverSilentlyAndIsAwaitedAtShutdown) {
    auto receiver = std::make_unique<QObject>();
    const auto work = [](const BackgroundJob& job) { system_clock().sleep(1h, job.stop()); };
    BackgroundJob::start(
        receiver.get(), work, [] { ADD_FAILURE(); }, unexpected);
    receiver.reset();
    EXPECT_FALSE(BackgroundJob::wait_for_all(20ms));
    BackgroundJob::cancel_all();
    EXPECT_TRUE(BackgroundJob::wait_for_all(60s));
    eventually([] { return false; }, 20ms);
}

}  // namespace vantelo::test
