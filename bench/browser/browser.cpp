#include "base/text.h"
#include "browser/protocol/websocket.h"
#include "support/bench.h"
#include "support/browser/chromium.h"

namespace vantelo::bench {
namespace {

using namespace vantelo::browser;

// A client of the bare protocol on its own connection to the tab: each command and its answer, nothing more.
class BareClient {
public:
    BareClient(const test::Chromium& chromium, const Page& page)
        : socket_(QUrl(fmt("ws://127.0.0.1:{}/devtools/page/{}", chromium.port(), page.tab_id()))) {}

    // Sends them all at once, and waits for every answer. Returns the last one's result.
    Json call_all(const std::vector<std::pair<std::string, Json>>& commands) {
        const int first = next_id_;
        for (const auto& [method, params] : commands) {
            socket_.send(Json{{"id", next_id_++}, {"method", method}, {"params", params}}.dump());
        }
        Json last;
        for (int answered = 0; answered < static_cast<int>(commands.size());) {
            const std::optional<std::string> message = socket_.receive(30s);
            if (!message) throw RuntimeError("no answer");
            const Json answer = parse_json(QByteArray::fromStdString(*message));
            if (answer.value("id", -1) < first) continue;
            if (answer.contains("error")) throw RuntimeError(QString::fromStdString(answer["error"].dump()));
            ++answered;
            if (answer["id"] == next_id_ - 1) last = answer["result"];
        }
        return last;
    }
    Json call(const std::string& method, const Json& params) { return call_all({{method, params}}); }

private:
    WebSocket socket_;
    int next_id_ = 1;
};

// The two kinds of call take turns, so that both meet the same load.
void measure_script_call(const test::Chromium& chromium, const Page& page) {
    WebSocket bare(QUrl(fmt("ws://127.0.0.1:{}/devtools/page/{}", chromium.port(), page.tab_id())));
    const Script sum("(a, b) => a + b");
    std::vector<double> bare_times;
    std::vector<double> own_times;
    for (int round = 0; round < 3000; ++round) {
        bare_times.push_back(milliseconds([&] {
            bare.send(R"({"id":1,"method":"Runtime.evaluate","params":{"expression":"1+2","returnByValue":true}})");
            if (!bare.receive(30s)) throw RuntimeError("no answer");
        }));
        own_times.push_back(milliseconds([&] { page.run(sum, 1, 2); }));
    }
    report("browser: bare protocol round trip", median(bare_times), "ms");
    report_at_most("browser: script call against a bare round trip", median(own_times) / median(bare_times), 1.3, "x");
}

// 20,000 elements, 200 of them of the class "hit", and one button.
QString large_page() {
    QString html = "<button onclick='window.clicks = (window.clicks ?? 0) + 1'>发布</button>";
    for (int row = 0; row < 200; ++row) {
        html += fmt("<div><b class=hit>作品 {}</b>{}</div>", row, QString("<span>文字</span>").repeated(98));
    }
    return html;
}

// The least that a client can do: find the element by its text and take its middle in one call, then press and
// release the button there.
void bare_find_and_click(BareClient& bare) {
    constexpr auto FIND = R"((() => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (node.data.trim() !== '发布') continue;
            const box = node.parentElement.getBoundingClientRect();
            return {x: box.x + box.width / 2, y: box.y + box.height / 2};
        }
    })())";
    const Json point =
        bare.call("Runtime.evaluate", {{"expression", FIND}, {"returnByValue", true}})["result"]["value"];
    const auto mouse = [&](const char* type, int buttons) {
        return std::pair<std::string, Json>{"Input.dispatchMouseEvent",
                                            {{"type", type},
                                             {"x", point["x"]},
                                             {"y", point["y"]},
                                             {"button", "left"},
                                             {"buttons", buttons},
                                             {"clickCount", 1}}};
    };
    bare.call_all({mouse("mouseMoved", 0), mouse("mousePressed", 1), mouse("mouseReleased", 0)});
}

// 200 calls on the page, each of which reads one element's text.
void bare_texts(BareClient& bare) {
    const Json document = bare.call("Runtime.evaluate", {{"expression", "document"}})["result"];
    for (int index = 0; index < 200; ++index) {
        bare.call("Runtime.callFunctionOn",
                  {{"objectId", document["objectId"]},
                   {"functionDeclaration",
                    "function (i) { const e = this.getElementsByClassName('hit')[i]; return (e.innerText ?? "
                    "e.textContent).trim(); }"},
                   {"arguments", Json::array({{{"value", index}}})},
                   {"returnByValue", true}});
    }
    bare.call("Runtime.releaseObject", {{"objectId", document["objectId"]}});
}

void measure_look_ups(const test::Chromium& chromium, const Page& page) {
    BareClient bare(chromium, page);
    std::vector<double> own_clicks;
    std::vector<double> bare_clicks;
    for (int round = 0; round < 51; ++round) {
        own_clicks.push_back(milliseconds([&] { page.get(Locator::text("发布")).native_click(); }));
        bare_clicks.push_back(milliseconds([&] { bare_find_and_click(bare); }));
    }
    if (page.run(Script("() => clicks")) != 102) throw RuntimeError("clicks were lost");
    const double click_time = median(own_clicks);
    report_at_most("browser: find by text and native click", click_time, 20, "ms");
    report("browser: the same on the bare protocol", median(bare_clicks), "ms");
    report_at_most("browser: find by text and native click against the bare protocol", click_time / median(bare_clicks),
                   1.5, "x");

    const Locator hits = Locator::class_is("hit");
    const double one_call = median_milliseconds(11, [&] {
        if (page.texts(hits).size() != 200) throw RuntimeError("matches were lost");
    });
    report_at_most("browser: 200 texts on 20,000 nodes, in one call", one_call, 100, "ms");
    std::vector<double> own_texts;
    std::vector<double> bare_text_times;
    for (int round = 0; round < 11; ++round) {
        own_texts.push_back(milliseconds([&] {
            for (const Element& hit : page.find_all(hits)) hit.text();
        }));
        bare_text_times.push_back(milliseconds([&] { bare_texts(bare); }));
    }
    // Below the protocol's own floor on a busy machine, so the figure is a ratio to 200 bare calls.
    report("browser: 200 texts on 20,000 nodes, element by element", median(own_texts), "ms");
    report("browser: 200 bare calls that each read a text", median(bare_text_times), "ms");
    report_at_most("browser: 200 texts element by element against 200 bare calls",
                   median(own_texts) / median(bare_text_times), 1.3, "x");
}

double page_heap_mb(const Page& page) {
    page.command("HeapProfiler.collectGarbage");
    const Json usage = page.command("Runtime.getHeapUsage");
    return (usage.value("usedSize", 0.0) + usage.value("embedderHeapUsedSize", 0.0)) / (1 << 20);
}

// The elements are new at every poll, so that a handle which is kept shows as memory.
void measure_polling(const Page& page) {
    const Script redraw("() => { document.body.innerHTML = '<p>上传中</p>'.repeat(10); }");
    const auto poll = [&](int times) {
        for (int count = 0; count < times; ++count) {
            page.run(redraw);
            page.find_all(Locator::text("上传中")).at(0).text();
        }
    };
    poll(500);
    const double heap_before = page_heap_mb(page);
    const double own_before = proportional_memory_mb();
    poll(5000);
    report_at_most("browser: growth of the page's heap over 5,000 polls", page_heap_mb(page) - heap_before, 1, "MB");
    report_at_most("browser: own growth over 5,000 polls", proportional_memory_mb() - own_before, 1, "MB");
}

}  // namespace

void run_benchmarks() {
    const test::Chromium chromium;
    const Page page = chromium.attach().latest_tab();
    measure_script_call(chromium, page);
    test::show_html(page, large_page());
    measure_look_ups(chromium, page);
    measure_polling(page);
}

}  // namespace vantelo::bench
