#include "base/clock.h"
#include "platform/channel.h"
#include "platform/file_lock.h"
#include "platform/process_table.h"
#include "platform/system.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
using namespace platform;
namespace {

ProcessOptions child(const QStringList& arguments) {
    return {.program = test_program("platform_child"), .arguments = arguments, .output = Output::Capture};
}

}  // namespace

// A child that ends with us is started another way.
TEST(Process, PassesArgumentsEnvironmentAndFolderUnchanged) {
    for (const bool ends_with_us : {false, true}) {
        SCOPED_TRACE(ends_with_us);
        const TempDir folder;
        ProcessOptions options = child({"report", "店 a", "", "\"$x\\"});
        options.environment = {{"EXTRA", "值"}};
        options.working_dir = folder.path();
        options.ends_with_this_process = ends_with_us;
        const ProcessResult result = run_process(options, 60s);
        EXPECT_EQ(QString(result.out), "店 a||\"$x\\|值|" + folder.path());
        EXPECT_EQ(result.err, "complaint");
        EXPECT_EQ(result.exit_code, 7);
    }
}

TEST(Process, TellsAMissingProgramFromOneThatHangs) {
    const TempDir folder;
    for (const bool ends_with_us : {false, true}) {
        EXPECT_THROW(Process::start({.program = folder.path("missing"), .ends_with_this_process = ends_with_us}),
                     FileNotFoundError);
        EXPECT_THROW(Process::start({.program = "vantelo-no-such-program", .ends_with_this_process = ends_with_us}),
                     FileNotFoundError);
    }
    // Long enough for the child to have started: Wine's console host of a child that is ended while it starts can
    // outlive it and hold this test's output open.
    EXPECT_THROW(run_process(child({"tick", folder.path("ticks")}), 2s), TimeoutError);
}

TEST(Process, AChildThatEndsWithUsEndsWhenWeAreKilled) {
    const TempDir folder;
    const QString file = folder.write("ticks", "");
    const Process parent = Process::start(child({"binding-parent", file}));
    const ProcessId bound = parent.read(60s).out.toLongLong();
    ASSERT_GT(bound, 0);
    // Its starter's thread has ended, and it goes on.
    ASSERT_TRUE(eventually([&, size = QFileInfo(file).size()] { return QFileInfo(file).size() > size; }));
    parent.kill();
    EXPECT_TRUE(wait_for_processes({bound}, 60s).empty());
}

TEST(Process, ASuspendedTreeStandsStillAndCanBeEnded) {
    const TempDir folder;
    const QString file = folder.write("ticks", "");
    const Process root = Process::start(child({"tick-with-child", file}));
    ASSERT_TRUE(eventually([&] { return descendants_of(root.id()).size() == 1 && QFileInfo(file).size() > 0; }));
    const std::vector tree = {root.id(), descendants_of(root.id())[0]};
    EXPECT_EQ(find_process(root.id())->arguments.mid(1), QStringList({"tick-with-child", file}));
    EXPECT_EQ(find_process(root.id())->executable, test_program("platform_child"));
    const auto listed = [&](const QString& name) {
        const std::vector found = list_processes([&](const QString& file) { return file == name; });
        const auto of_root = std::ranges::find(found, root.id(), &ProcessInfo::id);
        return of_root == found.end() ? QStringList() : of_root->arguments.mid(1);
    };
    EXPECT_EQ(listed(QFileInfo(test_program("platform_child")).fileName()), QStringList({"tick-with-child", file}));
    EXPECT_EQ(listed("chrome"), QStringList());

    const auto grows = [&](Seconds limit) {
        return eventually([&, size = QFileInfo(file).size()] { return QFileInfo(file).size() > size; }, limit);
    };
    for (const ProcessId id : tree) ASSERT_TRUE(suspend_process(id));
    EXPECT_TRUE(eventually([&] { return !grows(400ms); }, 10s));
    ASSERT_TRUE(resume_process(tree[1]));
    EXPECT_TRUE(grows(60s));

    EXPECT_TRUE(end_process_tree(root.id(), 10s));
    for (const ProcessId id : tree) EXPECT_FALSE(process_running(id));
}

TEST(Channel, CarriesLargeMessagesFromSeveralThreadsAndTheEvents) {
    std::atomic<int> arrivals = 0;
    Channel channel(Link::create());
    channel.on_arrival([&] { ++arrivals; });
    const QByteArray large = random_bytes(20 << 20);
    channel.send(large);  // returns although nobody reads yet
    const Process process = channel.start_child(child({"echo"}));
    EXPECT_TRUE(channel.receive(60s) == large);

    const auto produce = [&](char letter) {
        for (int count = 0; count < 50; ++count) channel.send(QByteArray(100000, letter));
    };
    std::jthread first(produce, 'a'), second(produce, 'b');
    for (int count = 0; count < 100; ++count) {
        const QByteArray message = channel.receive(60s).value();
        ASSERT_EQ(message.count(message[0]), 100000);
    }

    channel.send("events");
    EXPECT_FALSE(channel.event(1)->wait(50ms));
    channel.event(0)->set();
    EXPECT_TRUE(channel.event(1)->wait(60s));
    EXPECT_FALSE(channel.event(0)->is_set());

    channel.send("last");
    ASSERT_TRUE(channel.ended().wait(60s));
    EXPECT_EQ(channel.receive(0s), "events");
    EXPECT_EQ(channel.receive(0s), "last");
    EXPECT_FALSE(channel.receive(FOREVER));
    EXPECT_FALSE(channel.send("too late"));
    // Each of the 103 messages, and the end.
    EXPECT_TRUE(eventually([&] { return arrivals == 104; }, 60s)) << arrivals;
}

TEST(Channel, AChildEndsWhenItsParentIsKilled) {
    const Process parent = Process::start(child({"parent"}));
    const ProcessId orphan = parent.read(60s).out.toLongLong();
    ASSERT_TRUE(process_running(orphan));
    parent.kill();
    EXPECT_TRUE(wait_for_processes({orphan}, 60s).empty());
}

TEST(FileLock, ExcludesThisProcessTooAndDiesWithItsHolder) {
    const TempDir folder;
    const QString path = folder.path("任务.xlsx.lock");
    const Process holder = Process::start(child({"lock", path}));
    ASSERT_EQ(holder.read(60s).out, "locked");
    FileLock lock(path);
    EXPECT_FALSE(lock.try_lock());
    holder.kill();
    ASSERT_TRUE(holder.wait(60s));
    EXPECT_TRUE(eventually([&] { return lock.try_lock(); }));
    EXPECT_FALSE(FileLock(path).try_lock());
}

TEST(System, ReadsTheMachineAndNamesTheFramesOfAnError) {
    const MemoryReading memory = physical_memory();
    EXPECT_GT(memory.available_bytes, 0);
    EXPECT_LT(memory.available_bytes, memory.total_bytes);
    EXPECT_LT(cpu_times().busy, cpu_times().total);
    EXPECT_THAT(error_trace(TimeoutError("太慢")), AllOf(HasText("TestBody"), HasText("\nTimeoutError: 太慢")));
}

TEST(System, AChildIsGivenAUtf8CharacterSetOnlyWhereTheLocaleHasNone) {
    struct Case {
        QByteArray lc_all, lc_ctype, lang;
        QMap<QString, QString> added;
    };
    const std::vector<Case> cases = {
        {"", "", "", {{"LC_CTYPE", "C.UTF-8"}}},
        {"", "", "C.UTF-8", {}},
        {"", "C.UTF-8", "C", {}},
        {"", "", "xx_YY.UTF-8", {{"LC_CTYPE", "C.UTF-8"}}},  // named, but not installed
        {"C", "", "C.UTF-8", {{"LC_ALL", "C.UTF-8"}}},
    };
    const QByteArrayList names = {"LC_ALL", "LC_CTYPE", "LANG"};
    QByteArrayList saved;
    for (const QByteArray& name : names) saved << qgetenv(name);
    for (const Case& test : cases) {
        const QByteArrayList values = {test.lc_all, test.lc_ctype, test.lang};
        for (int index = 0; index < names.size(); ++index) qputenv(names[index], values[index]);
        EXPECT_EQ(utf8_locale_environment(), test.added) << values.join('|').toStdString();
    }
    for (int index = 0; index < names.size(); ++index) qputenv(names[index], saved[index]);
}

}  // namespace vantelo::test
