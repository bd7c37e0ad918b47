#include "publishing/cloud/cloud_video_client.h"

#include <QFileInfo>

#include "base/path.h"
#include "platform/files.h"
#include "publishing/cloud/cloud_cache.h"
#include "standin/cloud_service.h"
#include "store/rules/publish_errors.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct CloudVideos : testing::Test {
    CloudItem only_video(const QString& task_id = "77") {
        service.add_task(task_id, "探店", {video});
        return client.snapshot(folder.path(), {{task_id, "探店", 0}}).at(0);
    }

    const QByteArray video = QByteArray("frame").repeated(400'000);
    TempDir folder;
    CloudService service;
    CloudVideoClient client{{.cloud_base_url = service.base_url(), .ca_file = test_ca_file()}};
};

TEST_F(CloudVideos, ListingsArePagedUntilNothingNewComes) {
    for (int id = 1; id <= 20; ++id) service.add_task(QString::number(id), "", {"a", "b"});
    const auto tasks = client.list_tasks("9", {}, 10);
    ASSERT_EQ(tasks.size(), 20u);
    EXPECT_EQ(tasks[19].task_name, "云端任务20");
    EXPECT_EQ(tasks[19].complete_num, 2);
    EXPECT_THAT(service.requests(), ElementsAre("queryVideoEditList 1", "queryVideoEditList 2"));

    service.answer_listings_with(R"({"code":"200","rows":["https://a/1","http://a/2",3,4,5,6,7,8,9,"https://a/1"]})");
    EXPECT_THAT(client.list_videos("1", {}, 10), ElementsAre("https://a/1"));
    EXPECT_EQ(service.requests().last(), "queryVideoDetails 2");
}

TEST_F(CloudVideos, BadAnswersGetTheirSentences) {
    for (const auto& [body, message] : {std::pair{R"({"code":500,"msg":"会员已过期"})", "会员已过期"},
                                        {"[]", "云端剪辑服务返回的数据格式异常。"},
                                        {R"({"rows":{}})", "云端任务列表格式异常。"}}) {
        service.answer_listings_with(body);
        EXPECT_EQ(thrown_message([&] { client.list_tasks("9"); }), message);
    }
    EXPECT_THROW(CloudVideoClient({.cloud_base_url = "http://127.0.0.1"}), ValueError);
}

TEST_F(CloudVideos, SnapshotTakesTheFirstVideosAndDownloadsNothing) {
    service.add_task("77", "探店", {"a", "b", "c", "d"});
    const auto items = client.snapshot(folder.path(), {{"77", "探店", 3}});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].display_name, "探店-0003.mp4");
    EXPECT_THAT(items[2].cache_path, HasText("/云端素材缓存/77/0003-"));
    EXPECT_THAT(service.requests(), ElementsAre("queryVideoDetails 1"));
}

TEST_F(CloudVideos, NoTaskIdLeadsOutOfTheCache) {
    for (const char* id : {"../../x", "..", ".", "/etc", "a\\..\\b", "~", ""}) {
        const QString path = platform::resolve_path(cloud_cache_path(folder.path(), id, 0, "https://a/v.MOV?x=1"));
        EXPECT_EQ(parent_path(parent_path(path)), platform::resolve_path(folder.path("云端素材缓存"))) << id;
        EXPECT_EQ(file_suffix(path), ".mov");
    }
}

// A task record that an import brought names any path it likes: the download stays in the cache.
TEST_F(CloudVideos, AStoredCachePathOutsideTheCacheIsMadeAnew) {
    const TempDir elsewhere;
    CloudItem item = only_video();
    const QString made = item.cache_path;
    const QString existing = elsewhere.write("已有.mp4", "not this");
    for (const QString& given :
         {elsewhere.path("autostart/vantelo.desktop"), existing, folder.path("云端素材缓存/../autostart.desktop"),
          folder.path("云端素材缓存"), QString("relative/0001.mp4")}) {
        item.cache_path = given;
        EXPECT_EQ(client.ensure_cached(folder.path(), item), made) << given;
    }
    EXPECT_TRUE(platform::read_file(made) == video);
    EXPECT_THAT(elsewhere.list(), ElementsAre("已有.mp4"));
    EXPECT_EQ(platform::read_file(existing), "not this");
    EXPECT_FALSE(QFileInfo::exists(folder.path("autostart.desktop")));
}

TEST_F(CloudVideos, ALapsedAddressIsListedAgainAndTheFileIsThenReused) {
    const CloudItem item = only_video();
    service.expire_addresses();
    EXPECT_TRUE(platform::read_file(client.ensure_cached(folder.path(), item)) == video);
    EXPECT_EQ(client.ensure_cached(folder.path(), item), item.cache_path);
    EXPECT_THAT(service.requests(), ElementsAre("queryVideoDetails 1", "download", "queryVideoDetails 1", "download"));
}

TEST_F(CloudVideos, ATruncatedBodyNeverReachesTheCache) {
    const CloudItem item = only_video();
    service.truncate_downloads(3);
    EXPECT_THAT(thrown_message([&] { client.ensure_cached(folder.path(), item); }), HasText("云端素材下载失败："));
    EXPECT_THAT(folder.list("云端素材缓存/77"), ElementsAre());
    EXPECT_TRUE(platform::read_file(client.ensure_cached(folder.path(), item)) == video);
}

TEST_F(CloudVideos, AStopLeavesNothingAndIsNotRetried) {
    const CloudItem item = only_video();
    const StopToken stop;
    EXPECT_THROW(client.ensure_cached(folder.path(), item, stop, [&](qint64, qint64) { stop.request_stop(); }),
                 CloudDownloadStopped);
    EXPECT_THAT(folder.list("云端素材缓存/77"), ElementsAre());
    EXPECT_THAT(service.requests(), ElementsAre("queryVideoDetails 1", "download"));
}

}  // namespace
}  // namespace vantelo::test
