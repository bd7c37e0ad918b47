#include <future>

#include "browser/fixture.h"
#include "platform/process_table.h"

namespace vantelo::test {
namespace {

using namespace vantelo::browser;

class Failures : public BrowserTest {
protected:
    // Runs `trouble` while another thread is inside a script that never ends, and throws what that thread got.
    void in_mid_call(const std::function<void()>& trouble) {
        auto call = std::async(std::launch::async, [&] { evaluate("new Promise(() => window.waiting = true)"); });
        EXPECT_TRUE(eventually([&] { return evaluate("window.waiting") == true; }));
        trouble();
        call.get();
    }
};

TEST_F(Failures, KilledBrowserIsADisconnection) {
    EXPECT_EQ(thrown_message<DisconnectedError>([&] { in_mid_call([&] { chromium.process().kill(); }); }),
              "与页面的连接已断开");
    EXPECT_THROW(page.find(Locator::css("p"), 600s), DisconnectedError);
}

TEST_F(Failures, CrashedOrClosedTabIsADisconnection) {
    const auto crash = [&] { EXPECT_THROW(page.command("Page.crash"), DisconnectedError); };
    EXPECT_THROW(in_mid_call(crash), DisconnectedError);
    EXPECT_THROW(page.url(), DisconnectedError);

    page = browser.new_tab();
    page.close();
    EXPECT_TRUE(eventually([&] { return browser.tabs().size() == 1; }));
    EXPECT_THROW(page.url(), DisconnectedError);
}

TEST_F(Failures, FrozenBrowserOrEndlessScriptTimesOut) {
    page.url();
    platform::suspend_process(chromium.process().id());
    EXPECT_THROW(page.run_with(Script("() => 'late'"), Json::array(), 200ms), BrowserTimeoutError);
    EXPECT_THROW(Browser::attach(chromium.websocket_url(), {.timeouts = {.script = 200ms}}), DisconnectedError);
    platform::resume_process(chromium.process().id());
    EXPECT_EQ(evaluate("'own answer'"), "own answer");

    EXPECT_THROW(page.run_with(Script("() => { for (;;); }"), Json::array(), 200ms), BrowserTimeoutError);
}

TEST_F(Failures, NavigationEndsElementsFramesAndRunningScripts) {
    serve("/", "<p id=p>here</p><iframe></iframe>");
    server.start();
    const QString other_site = server.url("/").replace("127.0.0.1", "localhost");
    page.navigate(server.url("/"), {.wait_for_load = true});

    for (const QString& url : {server.url("/?again"), other_site}) {
        const Element held = by_id("p");
        const Frame frame = page.frames().at(0);
        const auto leave = [&] { page.navigate(url, {.wait_for_load = true}); };
        EXPECT_THAT(thrown_message<ContextLostError>([&] { in_mid_call(leave); }), HasText("页面被刷新"));
        EXPECT_THROW(held.text(), StaleElementError);
        EXPECT_THROW(frame.body_text(), ContextLostError);
        EXPECT_EQ(evaluate("window.waiting"), nullptr) << "the script ran again";
        EXPECT_EQ(by_id("p").text(), "here");
    }
}

TEST_F(Failures, StopEndsARunningCallAndCanBeLifted) {
    EXPECT_THROW(in_mid_call([&] { stop.request_stop(); }), StopRequested);
    EXPECT_THROW(evaluate("window.clicked = true"), StopRequested);
    {
        const auto lifted = PacerScope::uninterrupted(page.pacer());
        EXPECT_EQ(evaluate("window.clicked"), nullptr);
    }
    EXPECT_THROW(page.url(), StopRequested);
}

TEST_F(Failures, DeadlineBreaksOutOfARetryLoop) {
    const auto retry_for_ever = [&] {
        const auto limited = PacerScope::deadline(page.pacer(), 300ms);
        while (true) {
            try {
                evaluate("new Promise(() => {})");
            } catch (const Error&) {
            }
        }
    };
    EXPECT_THAT(thrown_message<DeadlineExceeded>(retry_for_ever), HasText("执行超时"));
    EXPECT_EQ(evaluate("1"), 1);
}

TEST(Pacer, AnInnerScopeCannotOutlastTheOuterDeadline) {
    TestClock clock;
    Pacer pacer(clock);
    const auto outer = PacerScope::deadline(pacer, 600s);
    EXPECT_FALSE(pacer.poll(10s, 3s, [] { return false; }));
    EXPECT_EQ(clock.monotonic(), 10s);

    const auto inner = PacerScope::deadline(pacer, 1800s);
    EXPECT_THROW(pacer.pause(1000s), DeadlineExceeded);
    EXPECT_EQ(clock.monotonic(), 600s);
    EXPECT_THROW(pacer.check(), DeadlineExceeded);
}

}  // namespace
}  // namespace vantelo::test
