#include <QDir>
#include <thread>

#include "base/text.h"
#include "config_fixture.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/paths.h"

namespace vantelo::test {
namespace {

QStringList keys_of(const Json& object) {
    QStringList keys;
    for (const auto& item : object.items()) keys.append(QString::fromStdString(item.key()));
    return keys;
}

TEST_F(ConfigTest, KeyOrderAndUnknownKeysSurvive) {
    auto& store = open(R"({"zeta": "中文", "settings": {"z": 1, "a": 2, "max_workers": 99}, "alpha": [1],
        "accounts": [{"z": 1, "name": "甲", "group": "", "profile_dir": "/p", "port": 1}],
        "proxy_profiles": [7, {"id": "old", "host": "h", "port": "8080", "vendor": "v"}]})");
    store.upsert_account(store.accounts().at(0));
    store.upsert_proxy(store.proxies().at(0));

    const Json saved = on_disk();
    EXPECT_THAT(keys_of(saved).mid(0, 3), ElementsAre("schema_version", "accounts", "proxy_profiles"));
    EXPECT_THAT(keys_of(saved).mid(16), ElementsAre("poi_library", "zeta", "alpha"));
    EXPECT_THAT(keys_of(saved["settings"]).mid(0, 3), ElementsAre("z", "a", "max_workers"));
    EXPECT_EQ(keys_of(saved["accounts"][0]).first(), "z");
    EXPECT_EQ(store.max_workers(), 24);
    const Json& proxy = saved["proxy_profiles"][0];
    EXPECT_EQ(proxy["vendor"], "v");
    EXPECT_EQ(proxy["proxy_id"], "old");
    EXPECT_EQ(proxy["port"], 8080);
    EXPECT_FALSE(proxy.contains("id"));
    EXPECT_TRUE(folder.read("config.json").contains("\n  \"zeta\": \"中文\""));
}

TEST_F(ConfigTest, RefusedDocumentsStayByteForByte) {
    const std::tuple<QByteArray, QByteArray, const char*> cases[] = {
        {"{broken", "also broken", "账号配置损坏，且安全备份无法恢复："},
        {"[]", "{}", "根节点必须是对象"},
        {R"({"schema_version": 4})", "{}", "更高版本"},
        {"{broken", R"({"schema_version": "4"})", "更高版本"},
    };
    for (const auto& [document, backup, message] : cases) {
        folder.write("config.json.bak", backup);
        EXPECT_THAT(thrown_message<RuntimeError>([&, text = document] { open(text); }), HasText(message));
        EXPECT_EQ(folder.read("config.json"), document);
        EXPECT_EQ(folder.read("config.json.bak"), backup);
    }
}

TEST_F(ConfigTest, OnlyDamagedContentIsReplacedByTheBackup) {
    const std::pair<QByteArray, const char*> cases[] = {
        {"\xEF\xBB\xBF{\"groups\": [\"new\"]}", "new"}, {"{\"groups\": [\"\xFF\"]}", "old"}, {"", "old"}};
    for (const auto& [document, group] : cases) {
        folder.write("config.json.bak", R"({"groups": ["old"]})");
        EXPECT_THAT(open(document).groups(), ElementsAre("未分组", group));
        EXPECT_TRUE(folder.read("config.json.bak").contains(group));
    }
}

TEST_F(ConfigTest, AFailedReadWritesNothing) {
    folder.write("config.json.bak", "{}");
    // A link to itself cannot be read even by the superuser, but could be replaced.
    ASSERT_TRUE(QFile::link(folder.path("config.json"), folder.path("config.json")));
    EXPECT_THROW(JsonStore(folder.path("config.json")), IoError);
    EXPECT_TRUE(QFileInfo(folder.path("config.json")).isSymLink());
    EXPECT_EQ(folder.read("config.json.bak"), "{}");
}

// The program starts on what it read and can say why nothing is saved; the first save that works writes it all.
TEST_F(ConfigTest, ADocumentThatCannotBeWrittenStillLoadsAndSaysWhy) {
    const QByteArray document = R"({"settings": {"max_workers": 7}})";
    folder.write("config.json", document);
    QDir().mkdir(folder.path("config.tmp"));
    JsonStore store(folder.path("config.json"), clock);
    EXPECT_EQ(store.max_workers(), 7);
    EXPECT_THAT(store.unwritable(), HasText("config.tmp"));
    EXPECT_EQ(folder.read("config.json"), document);
    EXPECT_THROW(store.set_headless(false), IoError);

    QDir().rmdir(folder.path("config.tmp"));
    store.set_max_workers(8);
    EXPECT_EQ(store.unwritable(), "");
    EXPECT_EQ(on_disk()["settings"]["headless"], false);
    EXPECT_EQ(on_disk()["settings"]["max_workers"], 8);
}

TEST_F(ConfigTest, MistypedSectionsCountAsMissing) {
    JsonStore fresh(folder.path("new/config.json"));
    Json document = parse_json(folder.read("new/config.json"));
    for (Json& section : document) section = "x";
    auto& store = open(dump_json(document));
    store.add_group("甲");
    EXPECT_EQ(store.add_task_daily_published("a.xlsx"), 1);
    EXPECT_TRUE(store.headless());
    EXPECT_THAT(store.statistics_sync_config().client_installation_id, HasText("inst_"));
    EXPECT_TRUE(on_disk()["statistics_sync"]["bindings"].contains("__legacy_unassigned__"));
}

TEST_F(ConfigTest, AFailedSaveKeepsTheFileAndTheChangeGoesOutWithTheNext) {
    auto& store = open();
    QDir().mkdir(folder.path("config.tmp"));
    EXPECT_THROW(store.set_headless(false), IoError);
    EXPECT_EQ(on_disk()["settings"]["headless"], true);
    QDir().rmdir(folder.path("config.tmp"));
    store.set_max_workers(0);
    EXPECT_EQ(on_disk()["settings"]["headless"], false);
    EXPECT_EQ(on_disk()["settings"]["max_workers"], 1);
}

TEST_F(ConfigTest, ABackgroundSaveIsReportedByTheNextAndNeverOverwritesANewerSave) {
    auto& store = open();
    QDir().mkdir(folder.path("config.tmp"));
    store.with_one_background_save([&] { store.add_group("甲"); });
    // A hold waits for the write.
    std::optional hold(store.hold_saves());
    hold.reset();
    EXPECT_EQ(on_disk()["groups"].size(), 1u);

    QDir().rmdir(folder.path("config.tmp"));
    EXPECT_THROW(store.with_one_background_save([] {}), IoError);
    store.with_one_background_save([&] { store.add_group("乙"); });
    store.set_max_workers(5);
    hold.emplace(store.hold_saves());
    EXPECT_EQ(on_disk()["groups"].size(), 3u);
    EXPECT_EQ(on_disk()["settings"]["max_workers"], 5);
    hold.reset();

    for (int group = 0; group < 20; ++group) {
        store.with_one_background_save([&] { store.add_group(QString::number(group)); });
    }
    store.save();
    EXPECT_EQ(on_disk()["groups"].size(), 23u);
}

TEST_F(ConfigTest, HeldSavesWriteOnceAndSpareAnImportedFile) {
    auto& store = open();
    const QByteArray before = folder.read("config.json");
    store.with_one_save([&] {
        store.add_group("甲");
        store.add_group("乙");
    });
    EXPECT_EQ(folder.read("config.json.bak"), before);
    EXPECT_EQ(on_disk()["groups"].size(), 3u);

    auto hold = store.hold_saves();
    folder.write("config.json", R"({"groups": ["imported"]})");
    store.set_max_workers(5);
    store.load();
    hold.release();
    EXPECT_THAT(to_texts(on_disk()["groups"]), ElementsAre("imported"));
    EXPECT_EQ(on_disk()["settings"]["max_workers"], 5);
}

TEST_F(ConfigTest, ThreadsLoseNoChange) {
    auto& store = open();
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 4; ++thread) {
            threads.emplace_back([&] {
                for (int post = 0; post < 10; ++post) store.add_task_daily_published("a.xlsx");
            });
        }
    }
    EXPECT_EQ(on_disk()["task_daily_counts"]["a.xlsx"]["published"], 40);
}

TEST_F(ConfigTest, AKilledSaveLeavesTheOldOrTheNewDocument) {
    open().set_violation_settings({{"padding", std::string(500'000, 'x')}});
    Random random(7);
    for (int round = 0; round < 20; ++round) {
        const auto child = platform::Process::start({.program = test_program("store_child"),
                                                     .arguments = {"save", folder.path("config.json")},
                                                     .output = platform::Output::Capture});
        QByteArray announced = child.read(60s).out;
        system_clock().sleep(Seconds(random.uniform(0, 0.06)));
        child.kill();
        ASSERT_TRUE(child.wait(60s));
        announced += child.read(60s).out;
        const int last_done = announced.trimmed().split('\n').last().toInt();

        // Read directly: the store would hide a torn file behind its backup.
        const Json saved = on_disk();
        const int first = saved["task_progress"]["first"]["total"];
        EXPECT_THAT(first, testing::AnyOf(last_done, last_done + 1));
        EXPECT_EQ(to_int(saved["poi_library"][0]["poi_name"]), first);
        EXPECT_TRUE(try_parse_json(folder.read("config.json.bak")));
    }
}

}  // namespace
}  // namespace vantelo::test
