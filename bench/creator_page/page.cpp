#include <QFile>
#include <chrono>

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/caption.h"
#include "creator_page/steps/cover_probes.h"
#include "creator_page/steps/page_state.h"
#include "creator_page/steps/post_readback.h"
#include "support/bench.h"
#include "support/creator_page/publishing_fixture.h"

namespace vantelo::bench {
namespace {

using namespace creator_page;

void publish(test::PublishingFixture& site, const TaskRow& row) {
    const RoutineResult result = site.publish(row);
    if (!result.published()) throw RuntimeError(result.detail);
}

// On the upload form with its cover editor open, and 20,000 more elements.
void measure_probes() {
    test::PublishingFixture site;
    const browser::Page& page = site.page;
    page.navigate(site.centre.url(VIDEO_UPLOAD_PATH));
    page.get(Locator::css("input[type=file]")).set_files({site.video_row().media()});
    live_control(page, Locator::text("重新上传"));
    live_control(page, COVER_TILE_PICTURE).click();
    live_control(page, Locator::text("上传封面"));
    page.run(browser::Script(R"(() => {
        for (let row = 0; row < 5000; row++) {
            document.querySelector('main').append(
                el('div', 'list-row', el('div', 'cell', el('span', {}, `第 ${row} 条`)), el('button', {}, '查看')));
        }
    })"));

    StepContext step{.page = page};
    step.own_text.add("周末去老街吃了一碗很好吃的面 @张三", "美食 探店");
    const Element editor = live_control(page, Locator::class_contains("editor-comp-publish"));
    const auto script = [](const char* name) { return page_script(QString("scripts/") + name); };
    const std::pair<QString, std::function<void()>> probes[] = {
        {"page state", [&] { read_page(step); }},
        {"image readiness", [&] { page.run(script("image_readiness.js")); }},
        {"mention state", [&] { editor.run(script("mention_state.js"), "张三"); }},
        {"mention candidates", [&] { page.run(script("mark_mention_candidate.js"), "张三", "marker"); }},
        {"cover dialog", [&] { cover_dialog_state(page); }},
        {"cover dialog, quick test", [&] { cover_dialog_visible(page); }},
        {"cover tiles", [&] { cover_control_state(page); }},
    };
    for (const auto& [name, probe] : probes) report_at_most("page: " + name, median_milliseconds(15, probe), 50, "ms");
}

// The last look before the click, on the form of a full row: from the upload's last line to the read-back's verdict,
// the two lines between which the routine does nothing else.
void measure_readback() {
    test::PublishingFixture site;
    publish(site, site.video_row("预热.mp4"));
    std::vector<double> taken;
    std::optional<std::chrono::steady_clock::time_point> ready;
    site.on_log = [&](const QString& line) {
        const auto now = std::chrono::steady_clock::now();
        if (line.startsWith("视频上传处理已确认完成")) ready = now;
        if (line.startsWith("发布前复核通过") && ready) {
            taken.push_back(std::chrono::duration<double, std::milli>(now - *ready).count());
        }
    };
    for (int run = 0; run < 5; ++run) {
        const QString name = fmt("第{}条.mp4", run);
        TaskRow row = site.every_field_row(name, name + ".png");
        // A caption of a length that operators write.
        row.set(TaskColumn::Caption, "周末去老街[微笑]吃了一碗很好吃的面 @张三");
        publish(site, row);
    }
    report_at_most("page: the read-back before the click", median(taken), 100, "ms");
}

// In real time. The waits are the routine's pauses and those between the polls of its look-ups.
void measure_video_row() {
    test::PublishingFixture site(1);
    publish(site, site.video_row("预热.mp4"));
    TaskRow row = site.video_row();
    row.set(TaskColumn::Caption, "周末探店 @张三");
    row.set(TaskColumn::Topic, "美食 探店");
    row.set(TaskColumn::VerticalCover, site.picture("竖.png"));
    row.set(TaskColumn::HorizontalCover, site.picture("横.png"));
    row.set(TaskColumn::Music, "晴天");
    row.set(TaskColumn::StarTask, "7301");
    row.set(TaskColumn::PublishTime, "2027-03-01 09:31");
    site.settings.collection_enabled = true;
    site.settings.collection_name = "探店合集";

    const Seconds waited_before = site.clock.waited();
    const double taken = milliseconds([&] { publish(site, row); }) / 1000;
    const double waited = (site.clock.waited() - waited_before).count();
    report("page: a full video row", taken, "s");
    report_at_most("page: its time beyond its waits", 100 * (taken - waited) / waited, 10, "%");
}

void measure_large_video() {
    constexpr qint64 SIZE = qint64{2} << 30;
    test::PublishingFixture site;
    publish(site, site.video_row("预热.mp4"));
    const TaskRow row = site.video_row();
    QFile::resize(row.media(), SIZE);
    const double memory_before = peak_memory_mb();
    publish(site, row);
    if (site.published_form()["media"][0]["size"] != SIZE) throw RuntimeError("the video did not arrive whole");
    report_at_most("page: extra memory for a 2 GB video", peak_memory_mb() - memory_before, 16, "MB");
}

}  // namespace

void run_benchmarks() {
    measure_large_video();
    measure_probes();
    measure_readback();
    measure_video_row();
}

}  // namespace vantelo::bench
