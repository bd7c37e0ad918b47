#include "authoring/location/ui/poi_search_dialog.h"

#include <QTableWidget>

#include "store/config/json_store.h"
#include "support/checks.h"
#include "support/http_server.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using authoring::DouyinPoiSearchClient;

struct PoiSearch : testing::Test {
    PoiSearch() {
        server.routes().Post("/api/client/poi/search", [this](const auto& request, auto& response) {
            asked = parse_json(request.body);
            ++requests;
            while (held) std::this_thread::yield();
            response.status = status;
            response.set_content(body, "application/json");
        });
        server.start();
    }

    void search_for(const QWidget& dialog, const QString& keyword) {
        auto& field = shown_field<QLineEdit>(dialog, "关键词");
        field.setText(keyword);
        QTest::keyClick(&field, Qt::Key_Return);
    }

    int status = 200;
    std::string body = R"({"ok": true, "items": [{"poi_id": "1"},
        {"poi_id": 77, "poi_name": " 故宫 ", "address": "景山前街4号", "city": "北京", "district": "东城区"}]})";
    Json asked;
    std::atomic<int> requests = 0;
    std::atomic<bool> held = false;
    HttpServer server;
    TempDir folder;
    JsonStore store{folder.path("config.json")};
    FakePrompts prompts;
};

TEST_F(PoiSearch, OnlyHttpsOrThisMachineIsAsked) {
    for (const char* url : {"", "http://example.com", "http://127.0.0.1.example.com", "ftp://localhost", "https://"}) {
        EXPECT_EQ(thrown_message([&] { DouyinPoiSearchClient{url}; }), "POI 查询服务地址无效。") << url;
    }
    EXPECT_EQ(DouyinPoiSearchClient(" " + server.url("//")).search({"北京"}).items.size(), 1);
}

TEST_F(PoiSearch, EveryBadAnswerIsAnError) {
    const std::vector<std::tuple<int, std::string, QString>> cases{
        {200, R"({"ok": false, "message": "额度用完"})", "额度用完"},
        {502, "", "POI 查询失败（HTTP 502）"},
        {500, R"({"ok": true})", "POI 查询失败（HTTP 500）"},
        {200, "<html>", "POI 查询服务连接失败："},
    };
    for (const auto& [answer_status, answer, message] : cases) {
        status = answer_status;
        body = answer;
        EXPECT_THAT(thrown_message([&] { DouyinPoiSearchClient(server.url()).search({"北京"}); }), HasText(message));
    }
}

TEST_F(PoiSearch, TheDialogSavesTheChosenResult) {
    authoring::PoiSearchDialog dialog(store, DouyinPoiSearchClient(server.url()), prompts);
    dialog.show();
    search_for(dialog, " 京 ");
    EXPECT_EQ(prompts.last().title, "请输入关键词");

    search_for(dialog, " 故宫 ");
    auto& table = *dialog.findChild<QTableWidget*>();
    ASSERT_TRUE(eventually([&] { return table.rowCount() == 1; }));
    EXPECT_EQ(asked, (Json{{"keyword", "故宫"}, {"city", ""}, {"cursor", 0}, {"count", 20}}));
    EXPECT_FALSE(shown_button(dialog, "保存选中地址").isEnabled());

    table.selectRow(0);
    press(dialog, "保存选中地址");
    const PoiItem expected{"77", "故宫", "景山前街4号", "北京"};
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selected_item(), expected);
    EXPECT_THAT(store.poi_library(), ElementsAre(expected));
}

// In a laptop's screen, in the program's own style, the table of results needs no sideways scrolling.
TEST_F(PoiSearch, ALaptopScreenShowsEveryColumnWithoutScrollingSideways) {
    const ProgramStyle style;
    authoring::PoiSearchDialog dialog(store, DouyinPoiSearchClient(server.url()), prompts);
    dialog.resize(1280, 720);
    dialog.show();
    QTest::qWait(100);
    const auto& table = *dialog.findChild<QTableWidget*>();
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(cut_captions(table), testing::IsEmpty());
}

TEST_F(PoiSearch, ADialogClosedInMidRequestStaysSilent) {
    held = true;
    authoring::PoiSearchDialog dialog(store, DouyinPoiSearchClient(server.url()), prompts);
    dialog.show();
    search_for(dialog, "故宫");
    EXPECT_TRUE(eventually([&] { return requests == 1; }));
    press(dialog, "取消");
    EXPECT_TRUE(BackgroundJob::wait_for_all(20s));
    held = false;
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace vantelo::test
