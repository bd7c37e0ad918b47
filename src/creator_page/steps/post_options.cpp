#include "creator_page/steps/post_options.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/retry.h"
#include "store/task_settings.h"

namespace vantelo::creator_page {
namespace {

const auto STAR_TASK_ENTRY = Locator::text("请选择星图任务");
const auto STAR_TASK_SEARCH = Locator::attribute("placeholder", "输入任务id/任务名称");
const auto STAR_TASK_RESULTS = Locator::class_prefix("semi-spin semi-spin-middle semi-spin-block semi-spin-hidden");
const auto STAR_TASK_CHOICE = Locator::class_is("semi-radio-inner");
const auto DECLARATION_CONTROL = Locator::class_prefix("selectText-");
const auto CONFIRM = Locator::text("确定");
const auto TIMED_MODE = Locator::text("定时发布");
const auto TIME_BOX = Locator::attribute("placeholder", "日期和时间");

// The box writes its default time back, so one clearing is not enough.
constexpr int TIME_BOX_CLEARINGS = 20;

// The task as its result row names it, beside the radio.
QString result_name(const Element& choice) {
    QString text;
    try_quietly([&] { text = element_text(choice.get(Locator::xpath(".."))); });
    return text_lines(text).value(0);
}

}  // namespace

void attach_star_task(const StepContext& step, const QString& task, int attempts) {
    if (task.isEmpty()) return;
    QString chosen;
    retry(step, [&] { live_control(step.page, STAR_TASK_ENTRY).click(); }, {.attempts = attempts});
    retry(step, [&] { live_control(step.page, STAR_TASK_SEARCH).fill(task); }, {.attempts = attempts});
    retry(step,
          [&] {
              const Element choice = live_control(step.page, STAR_TASK_RESULTS).get(STAR_TASK_CHOICE);
              chosen = result_name(choice);
              choice.click();
          },
          {.attempts = attempts});
    retry(step, [&] { live_control(step.page, CONFIRM).click(); }, {.attempts = attempts, .pause = 1s});
    step.post->star_task = chosen;
}

void choose_declaration(const StepContext& step, const QString& declaration) {
    if (try_quietly([&] { live_control(step.page, DECLARATION_CONTROL).click(); })) return;
    const auto option = Locator::text(first_non_empty({declaration, "无需添加自主声明"}));
    const auto choose = [&] {
        live_control(step.page, option).click();
        step.pause(0.5s);
        live_control(step.page, CONFIRM).click();
    };
    retry(step, choose, {.log_errors = false});
}

bool schedules_post(const QString& publish_time) {
    return !publish_time.isEmpty() && publish_time != PUBLISH_MODE_NOW && publish_time != PUBLISH_MODE_MONITORED;
}

void enter_publish_time(const StepContext& step, const QString& publish_time) {
    if (!schedules_post(publish_time)) return;
    live_control(step.page, TIMED_MODE).click();
    step.pause(1s);
    for (int count = 0; count < TIME_BOX_CLEARINGS; ++count) live_control(step.page, TIME_BOX).clear();
    live_control(step.page, TIME_BOX).type(publish_time);
    step.pause(1s);
}

std::optional<QString> shown_declaration(const StepContext& step) {
    const auto control = last_visible(step.page, DECLARATION_CONTROL, 0.3s);
    return control ? std::optional(trim(element_text(*control))) : std::nullopt;
}

std::optional<QString> shown_publish_time(const StepContext& step) {
    const auto box = last_visible(step.page, TIME_BOX, 0.3s);
    if (!box) return std::nullopt;
    QString value;
    return succeeds([&] { value = box->value(); }) ? std::optional(trim(value)) : std::nullopt;
}

}  // namespace vantelo::creator_page
