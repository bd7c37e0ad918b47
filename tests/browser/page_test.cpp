#include <QImage>

#include "base/text.h"
#include "browser/fixture.h"

namespace vantelo::test {
namespace {

using namespace vantelo::browser;
using Pages = BrowserTest;

TEST_F(Pages, ScriptsTakeArgumentsAndNameTheirErrors) {
    show_html(page, "<p id=p>text</p><script>var own = 7</script>");
    const Script echo("// A comment.\nasync function (...values) { return [twice(own), this.id, ...values]; };",
                      "const twice = (n) => 2 * n;");
    const Json nested = {{"list", {1, nullptr, true}}};
    EXPECT_EQ(by_id("p").run(echo, "'\"\\);中😀", nested), Json::array({14, "p", "'\"\\);中😀", nested}));
    EXPECT_EQ(evaluate("typeof twice"), "undefined");
    EXPECT_EQ(evaluate("undefined"), nullptr);
    EXPECT_EQ(evaluate(R"('😀😀'.slice(0, 3) + '\\ud83d')"), "😀\uFFFD\\ud83d");
    EXPECT_EQ(evaluate("(alert('a'), confirm('b'))"), true);

    const std::pair<QString, QString> failures[] = {
        {"null.x", "TypeError"}, {"Promise.reject(new RangeError('r'))", "RangeError"}, {"(", "SyntaxError"}};
    for (const auto& [expression, name] : failures) {
        EXPECT_THAT([&] { evaluate(expression); },
                    testing::Throws<ScriptError>(testing::Property(&ScriptError::name, name)));
    }
}

// A hostile page could answer with hundreds of megabytes; the answer is refused unread, and the page stays usable.
TEST_F(Pages, AnAnswerBeyondWhatAPageNeedsIsRefused) {
    show_html(page, "<p id=p>text</p>");
    EXPECT_THAT([&] { evaluate("'x'.repeat(40 * 1024 * 1024)"); },
                testing::Throws<ProtocolError>(testing::Property(
                    &ProtocolError::message, HasText("页面返回的数据过大（40 MB），超过 16 MB 的上限，已拒绝读取。"))));
    EXPECT_EQ(evaluate("'x'.repeat(4 * 1024 * 1024).length"), 4 * 1024 * 1024);
    EXPECT_EQ(to_text(evaluate("'中'.repeat(1024 * 1024)")).size(), 1024 * 1024);
}

TEST_F(Pages, NavigationRetriesWaitsAndGivesUp) {
    std::atomic<int> attempts = 0;
    const auto released = std::make_shared<LocalEvent>();
    serve("/slow", "<title>慢</title><img src=/stall>正文");
    server.routes().Get("/stall", [released](const auto&, auto&) { released->wait(120s); });
    // Chrome abandons a navigation that is answered with "no content".
    server.routes().Get("/flaky", [&](const auto&, auto& response) {
        if (++attempts > 2) return response.set_redirect("/slow");
        response.status = 204;
    });
    server.start();

    EXPECT_FALSE(page.navigate(server.url("/flaky")).ok());
    EXPECT_TRUE(page.navigate(server.url("/flaky"), {.retries = 5}).ok());
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(page.url(), server.url("/slow"));
    EXPECT_FALSE(page.wait_for_load(200ms));
    EXPECT_EQ(page.reload({.limit = 500ms, .wait_for_load = true}).error, "net::ERR_TIMED_OUT");
    EXPECT_EQ(page.navigate(server.url("/stall?page"), {.limit = 500ms}).error, "net::ERR_TIMED_OUT");
    EXPECT_EQ(page.url(), server.url("/slow"));

    released->set();
    EXPECT_EQ(page.navigate(fmt("http://127.0.0.1:{}/", unused_port())).error, "net::ERR_CONNECTION_REFUSED");
    EXPECT_TRUE(page.navigate(server.url("/slow"), {.wait_for_load = true}).ok());
    EXPECT_EQ(page.ready_state(), "complete");
    EXPECT_TRUE(page.navigate(server.url("/slow#part")).ok());
    EXPECT_EQ(page.title() + page.body_text(), "慢正文");
}

TEST_F(Pages, FramesOfAnySiteCanBeReadAndClicked) {
    serve("/inner",
          R"html(<button onclick="this.textContent = location.hostname + event.isTrusted">close</button>)html");
    serve("/", R"html(<body style="margin:90px"><iframe src=/inner></iframe><iframe id=other></iframe>
        <script>other.src = `//localhost:${location.port}/inner`</script>)html");
    server.start();
    ASSERT_TRUE(page.navigate(server.url("/"), {.wait_for_load = true}).ok());

    const auto frames = page.frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const Frame& frame : frames) frame.get(Locator::text("close")).native_click();
    EXPECT_EQ(frames[0].body_text(), "127.0.0.1true");
    EXPECT_EQ(frames[1].body_text(), "localhosttrue");

    page.navigate("about:blank");
    EXPECT_EQ(page.frames().size(), 0u);
}

TEST_F(Pages, ListenerSeesOnlyMatchingResponsesWhileItRuns) {
    serve("/", "");
    const auto echo = [](const auto& request, auto& response) {
        reply_json(response, request.get_param_value("q"), 201);
    };
    server.routes().Get("/api/.*", echo).Post("/api/.*", echo);
    server.start();
    page.navigate(server.url("/"));
    const Script fetch("(url, method) => fetch(url, {method}).then((answer) => answer.text())");

    page.run(fetch, "/api/poi?q=early", "GET");
    auto listener = page.listen("/api/poi", "GET");
    page.run(fetch, "/api/other?q=elsewhere", "GET");
    page.run(fetch, "/api/poi?q=posted", "POST");
    page.run(fetch, "/api/poi?q=咖啡", "GET");
    const auto response = listener.next(300s);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(parse_json(response->body), "咖啡");
    EXPECT_FALSE(listener.next(1s));

    listener.stop();
    page.run(fetch, "/api/poi?q=late", "GET");
    EXPECT_FALSE(listener.next(1s));
}

TEST_F(Pages, CookiesSurviveTheRoundTrip) {
    const Json given = parse_json(R"([
        {"name": "sid", "value": "1", "domain": ".vantelo.test", "path": "/", "httpOnly": true, "secure": true},
        {"name": "broken"},
        {"name": "kept", "value": "2", "domain": "other.test", "path": "/a", "expires": 4102444800}])");
    const auto by_name = [&] {
        std::map<QString, Json> cookies;
        for (const Json& cookie : page.cookies()) cookies[to_text(cookie["name"])] = cookie;
        return cookies;
    };
    EXPECT_EQ(page.set_cookies(given), 2);
    const Json saved = page.cookies();
    page.command("Network.clearBrowserCookies");
    EXPECT_TRUE(by_name().empty());

    EXPECT_EQ(page.set_cookies(saved), 2);
    auto restored = by_name();
    EXPECT_EQ(restored["sid"]["httpOnly"], true);
    EXPECT_EQ(restored["sid"]["session"], true);
    EXPECT_EQ(restored["kept"]["domain"], "other.test");
    EXPECT_EQ(restored["kept"]["session"], false);
}

TEST_F(Pages, ScreenshotShowsWhatIsBelowTheViewport) {
    show_html(page,
              R"(<body style="margin:0"><div style="height:2900px"></div><div style="height:100px;background:red">)");
    const TempDir folder;
    page.save_screenshot(folder.path("证据/a.png"));
    const QImage picture(folder.path("证据/a.png"));
    ASSERT_EQ(picture.height(), 3000);
    EXPECT_EQ(picture.pixel(10, 2950), qRgb(255, 0, 0));
}

TEST_F(Pages, TabsDetachAndQuit) {
    for (int count = 0; count < 3; ++count) {
        const Page opened = browser.new_tab();
        EXPECT_EQ(browser.latest_tab().tab_id(), opened.tab_id());
    }
    EXPECT_EQ(browser.tabs().size(), 4u);

    browser.detach();
    EXPECT_THROW(page.url(), DisconnectedError);
    const Browser again = chromium.attach(clock, stop);
    stop.request_stop();
    again.quit();
    EXPECT_TRUE(chromium.process().wait(60s));
    EXPECT_THROW(chromium.attach(), DisconnectedError);
}

}  // namespace
}  // namespace vantelo::test
