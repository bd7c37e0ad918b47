#include "base/text.h"
#include "browser/protocol/websocket.h"
#include "support/bench.h"
#include "support/browser/chromium.h"

namespace vantelo::bench {
namespace {

using namespace vantelo::browser;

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

void measure_look_ups(const Page& page) {
    const double click_time = median_milliseconds(51, [&] { page.get(Locator::text("发布")).native_click(); });
    if (page.run(Script("() => clicks")) != 51) throw RuntimeError("clicks were lost");
    report_at_most("browser: find by text and native click", click_time, 20, "ms");

    const Locator hits = Locator::class_is("hit");
    const double one_call = median_milliseconds(11, [&] {
        if (page.texts(hits).size() != 200) throw RuntimeError("matches were lost");
    });
    report_at_most("browser: 200 texts on 20,000 nodes, in one call", one_call, 100, "ms");
    const double one_by_one = median_milliseconds(11, [&] {
        for (const Element& hit : page.find_all(hits)) hit.text();
    });
    report_at_most("browser: 200 texts on 20,000 nodes, element by element", one_by_one, 100, "ms");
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
    measure_look_ups(page);
    measure_polling(page);
}

}  // namespace vantelo::bench
