#include <QDirIterator>

#include "base/path.h"
#include "base/text.h"
#include "pages/import/migration.h"
#include "pages/import/ui/import_flow.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "store/records/publish_record_store.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"

namespace vantelo::test {
using namespace pages;
namespace {

QStringList contents_of(const QString& folder) {
    QStringList files;
    for (QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); walk.hasNext();) {
        const QString path = walk.next();
        files.append(path + ' ' + platform::read_file(path).toBase64());
    }
    files.sort();
    return files;
}

// The program has already run on the target, so its document and database exist.
struct Import : testing::Test {
    Import() {
        old.write("assets/config.json", R"({"schema_version": 3, "groups": ["华东", "华南"],
            "accounts": [{"name": "甲", "group": "华东", "profile_dir": "D:\\旧\\账号文件夹\\甲", "port": 8555},
                         {"name": "乙", "group": "华南", "profile_dir": "账号文件夹/乙"}],
            "proxy_profiles": [{"proxy_id": "old", "host": "10.0.0.1", "port": 80}],
            "group_proxy_bindings": {"华东": "old", "华南": "old"},
            "task_progress": {"任务.xlsx": {"completed": [0], "total": 3}}, "poi_library": [{"poi_id": "1", "poi_name": "西湖"}]})");
        for (const char* name : {"甲", "乙", "丙", ".migrating-1234abcd"}) {
            for (const char* file : {"Local State", "Default/Cookies", "Default/Cache/big"})
                old.write(fmt("账号文件夹/{}/{}", name, file), name);
        }
        old.write("任务表格目录/任务.xlsx", "rows");
    }

    // As a program that was killed leaves it: the committed record is only in the log.
    void add_record_in_the_log() const {
        const TempDir live;
        const PublishRecordStore schema(live.path("r.db"));
        SQLite::Database connection(live.path("r.db").toStdString(), SQLite::OPEN_READWRITE);
        connection.exec(
            "INSERT INTO task_pool_rows (task_path, row_index, row_json, created_at, updated_at) VALUES ('D:\\旧\\任务表格目录\\任务.xlsx', 0, '{}', '', '')");
        for (const QString suffix : {"", "-wal"})
            old.write("assets/publish_records.db" + suffix, live.read("r.db" + suffix));
    }

    QString import_from(const QString& folder) {
        prompts.answers = QStringList{folder};
        import_old_user_data(
            {{here.path(), here.path()}, store, views, prompts, system_clock(), log, [&] { return busy; }, [](bool) {}},
            nullptr);
        return prompts.last().text;
    }

    QString network_of(const QString& name) const {
        const auto accounts = store.accounts();
        return store.effective_proxy_id(*std::ranges::find(accounts, name, &Account::name));
    }

    TempDir old;
    TempDir here;
    JsonStore store{here.write(
        "assets/config.json",
        dump_json({{"groups", QStringList{"华南"}},
                   {"accounts",
                    Json::array({{{"name", "现有"}, {"group", "华南"}, {"profile_dir", here.path()}, {"port", 8556}}})},
                   {"proxy_profiles", Json::array({{{"proxy_id", "same"}, {"host", "10.0.0.1"}, {"port", 80}}})}}))};
    PublishRecordStore records{here.path("assets/publish_records.db")};
    shell::RunLog log{here.path("assets/运行日志.txt"), system_clock()};
    shell::ViewRefresh views;
    FakePrompts prompts;
    bool busy = false;
};

}  // namespace

TEST_F(Import, BringsProfilesProgressRecordsAndNetworksAndLeavesTheSourceAlone) {
    add_record_in_the_log();
    const QStringList before = contents_of(old.path());
    EXPECT_THAT(import_from(old.path("assets")),
                AllOf(HasText("账号 3 个，完整Profile 3 个，任务表格 1 个，记录数据库 1 个"),
                      HasText("请先核对代理：乙。"), HasText("可以删除旧版软件目录")));
    EXPECT_EQ(contents_of(old.path()), before);
    EXPECT_EQ(here.list("账号文件夹/甲/Default"), QStringList{"Cookies"});
    EXPECT_EQ(network_of("甲") + network_of("乙"), "same");
    EXPECT_EQ(store.task_progress_snapshot("任务.xlsx"), (TaskProgress{{0}, 3}));
    EXPECT_EQ(records.task_row_count(here.path("任务表格目录/任务.xlsx")), 1);

    // This installation now has records and a workbook of its own.
    here.write("任务表格目录/任务.xlsx", "edited");
    EXPECT_THAT(import_from(old.path()),
                AllOf(HasText("完整Profile 0 个，"), HasText("请不要删除旧版目录：任务.xlsx、publish_records.db"),
                      Not(HasText("可以删除"))));
    EXPECT_EQ(store.accounts().size(), 4U);
}

// A waiting row clean-up empties a row at the next start, so one that names a workbook outside this installation's
// workbook folder, by ".." or by a link, must not come along.
TEST_F(Import, RowCleanUpsOfWorkbooksOutsideTheWorkbookFolderAreDropped) {
    const QString tasks = here.path("任务表格目录");
    const TempDir elsewhere;
    const QString linked = tasks + "/链接.xlsx";
    {
        const TempDir live;
        const PublishRecordStore schema(live.path("r.db"));
        // As another program may have written them: unresolved.
        SQLite::Database connection(live.path("r.db").toStdString(), SQLite::OPEN_READWRITE);
        QStringList paths = {old.path("任务表格目录/任务.xlsx"), tasks + "/../../别处/重要.xlsx",
                             elsewhere.path("别的.xlsx")};
#ifndef Q_OS_WIN  // a link of Windows is a shortcut file, which nothing follows
        paths << linked;
#endif
        for (int row = 0; row < paths.size(); ++row) {
            SQLite::Statement insert(connection,
                                     "INSERT INTO task_row_cleanup_queue (task_path, row_index, account_name, "
                                     "media_path, created_at) VALUES (?, ?, '甲', 'a.mp4', '')");
            insert.bind(1, paths[row].toStdString());
            insert.bind(2, row);
            insert.exec();
        }
        for (const QString suffix : {"", "-wal"}) {
            if (QFile::exists(live.path("r.db" + suffix)))
                old.write("assets/publish_records.db" + suffix, live.read("r.db" + suffix));
        }
    }
    elsewhere.write("重要.xlsx", "rows");
    platform::make_directories(tasks);
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFile::link(elsewhere.write("链接目标.xlsx", "rows"), linked));
#endif

    import_from(old.path());
    const auto pending = records.pending_task_row_cleanups();
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_EQ(pending[0].task_path, tasks + "/任务.xlsx");
    log.flush_pending_logs();
    EXPECT_THAT(here.read("assets/运行日志.txt"),
                AllOf(HasText("导入时已丢弃指向“任务表格目录”以外表格的行清理请求：" + tasks + "/../../别处/重要.xlsx"),
                      HasText("请求：" + elsewhere.path("别的.xlsx"))));
#ifndef Q_OS_WIN
    EXPECT_THAT(here.read("assets/运行日志.txt"), HasText("请求：" + linked));
#endif
}

// An imported task names paths of the older installation, or whatever its writer put there.
TEST_F(Import, ATasksPathsAreMadeAnewOrDroppedAndDeletingWaitsForTheOperator) {
    const QString materials = old.write("素材/a.mp4", "1");
    const auto task = [](const QString& folder) {
        return Json{{"settings",
                     {{"source_type", "cloud"},
                      {"source_folder", folder},
                      {"delete_after_publish", true},
                      {"cloud_items", Json::array({{{"task_id", "7"},
                                                    {"detail_index", 2},
                                                    {"remote_url", "https://cloud.example/v.mp4"},
                                                    {"cache_path", QDir::homePath() + "/.config/autostart/x.desktop"},
                                                    {"row_index", 0}}})}}}};
    };
    const std::vector<std::pair<QString, QString>> folders = {{"/", ""},
                                                              {QDir::homePath(), ""},
                                                              {old.path("不存在"), ""},
                                                              {"相对/素材", ""},
                                                              {parent_path(materials), parent_path(materials)}};
    Json document = parse_json(old.read("assets/config.json"));
    for (size_t index = 0; index < folders.size(); ++index) {
        const QString workbook = fmt("任务{}.xlsx", index);
        old.write("任务表格目录/" + workbook, "rows");
        document["task_batches"][workbook.toStdString()] = task(folders[index].first);
    }
    old.write("assets/config.json", dump_json(document));

    import_from(old.path());
    for (size_t index = 0; index < folders.size(); ++index) {
        SCOPED_TRACE(folders[index].first);
        const TaskSettings settings = store.task_batch(fmt("任务{}.xlsx", index)).value().settings;
        EXPECT_EQ(settings.source_folder, folders[index].second);
        EXPECT_FALSE(settings.delete_after_publish);
        EXPECT_EQ(parent_path(parent_path(settings.cloud_items.at(0).cache_path)),
                  platform::resolve_path(here.path("云端素材缓存")));
        EXPECT_THAT(settings.cloud_items.at(0).cache_path, HasText("/7/0003-"));
    }
}

#ifndef Q_OS_WIN  // a link of Windows is a shortcut file, which nothing follows
// A profile of an older installation may hold links: one back up its own tree, one to a file of someone else.
TEST_F(Import, LinksInTheSourceAreNeitherFollowedNorCopied) {
    const TempDir elsewhere;
    const QString secret = elsewhere.write("secret.txt", "not yours");
    ASSERT_TRUE(QFile::link(old.path("账号文件夹/甲"), old.path("账号文件夹/甲/Default/loop")));
    ASSERT_TRUE(QFile::link(secret, old.path("账号文件夹/甲/Default/Preferences")));
    ASSERT_TRUE(QFile::link(secret, old.path("任务表格目录/链接.xlsx")));

    EXPECT_THAT(import_from(old.path()), HasText("账号 3 个，完整Profile 3 个，任务表格 1 个"));
    EXPECT_EQ(here.list("账号文件夹/甲/Default"), QStringList{"Cookies"});
    EXPECT_EQ(here.list("任务表格目录"), QStringList{"任务.xlsx"});

    // A tree that goes on without a link, as a loop of mounts would, ends with a sentence.
    QString deep = old.path("账号文件夹/乙");
    for (int level = 0; level < 60; ++level) deep += "/d";
    old.write(deep.mid(old.path().size() + 1) + "/f", "x");
    EXPECT_THAT(import_from(old.path()), HasText("账号目录层级过深，可能含有循环链接，已停止迁移"));
}
#endif

TEST_F(Import, AFailureAtAnyStepChangesNothingAndASecondTrySucceeds) {
    add_record_in_the_log();
    here.write("migration.json", "the import before");
    const QStringList before = contents_of(here.path());
    for (const char* step : {"账号 丙", "正在验证"}) {
        const auto fail = [&](int, const QString& message) {
            if (message.contains(step)) throw IoError("磁盘已满");
        };
        EXPECT_THROW(migrate_user_data(old.path(), here.path(), system_clock(), fail), IoError);
        EXPECT_EQ(contents_of(here.path()), before) << step;
    }
    import_from(old.path());
    EXPECT_EQ(here.list("账号文件夹"), QStringList({"丙", "乙", "甲"}));
}

TEST_F(Import, AKillInMidCopyLeavesTheDocumentAndASecondTryListsEachAccountOnce) {
    for (const char* name : {"甲", "乙", "丙"}) {
        for (int file = 0; file < 1000; ++file) old.write(fmt("账号文件夹/{}/Default/Storage/{}", name, file), "x");
    }
    const QByteArray document = here.read("assets/config.json");
    const platform::ProcessOptions importer{.program = test_program("import_to_kill"),
                                            .arguments = {old.path(), here.path()}};
    ASSERT_EQ(platform::run_process(importer, 120s).exit_code, -9);
    EXPECT_EQ(here.read("assets/config.json"), document);

    import_from(old.path());
    QStringList names;
    for (const Account& account : store.accounts()) names << account.name;
    EXPECT_THAT(names, testing::UnorderedElementsAre("现有", "甲", "乙", "丙"));
    EXPECT_EQ(here.list("账号文件夹/甲/Default/Storage").size(), 1000);
}

TEST_F(Import, ReadsTheOneWindowVersion) {
    const TempDir older;
    older.write(
        "ini/config.json",
        R"({"账户管理": {"一组": [{"昵称": "a/b", "账号目录": "抖音账号目录\\x", "端口": "8600"}, {"昵称": "没了"}]}})");
    older.write("抖音账号目录/x/Local State", "");
    EXPECT_THAT(import_from(older.path()),
                AllOf(HasText("V2.1.4。"), HasText("缺少完整Profile 1 个"), HasText("暂时不能删除")));
    const auto accounts = store.accounts();
    const Account account = *std::ranges::find(accounts, "a/b", &Account::name);
    EXPECT_EQ(fmt("{} {} {}", account.group, account.port, account.profile_dir),
              "一组 8600 " + here.path("账号文件夹/a_b"));
}

TEST_F(Import, IsRefusedForAnEmptyFolderARunningBrowserOrOtherWork) {
    EXPECT_THAT(import_from(TempDir().path()), HasText("没有找到旧版配置文件"));
    const auto browser = platform::Process::start(
        {.program = "sh", .arguments = {"-c", "sleep 20; true", "--user-data-dir=" + old.path("账号文件夹/甲")}});
    EXPECT_THAT(import_from(old.path()), HasText("旧版账号浏览器仍在运行"));
    platform::end_process_tree(browser.id(), 1s);
    busy = true;
    EXPECT_THAT(import_from(old.path()), HasText("请先停止或等待"));
    EXPECT_EQ(store.accounts().size(), 1U);
}

}  // namespace vantelo::test
