#include "creator_page/steps/anchor_step.h"

#include "base/text.h"
#include "creator_page/anchors/anchors.h"
#include "creator_page/elements.h"
#include "creator_page/steps/retry.h"

namespace vantelo::creator_page {
namespace {

const QString ANCHOR_BODY = "#douyin_creator_pc_anchor_jump > div";
const auto TYPE_SELECTOR = Locator::class_prefix("semi-select-content-wrapper");
// The dropdown's trigger, and while the list is open each of its options.
const auto TYPE_OPTION = Locator::class_prefix("select-dropdown-option-video");
const auto MINI_PROGRAM_BOX = Locator::class_prefix("semi-input-wrapper semi-select-input");
const auto CART_LINK_BOX = Locator::css(ANCHOR_BODY + " > div > input");
const auto CART_ADD_LINK = Locator::css(ANCHOR_BODY + " > div > span");
const auto CART_PRODUCT_BOX = Locator::class_prefix("semi-input-wrapper input-inner-");
const auto CART_DIALOG_FOOTER = Locator::class_prefix("modal-footer-");
const auto CART_DIALOG_CONFIRM = Locator::xpath("./button[2]");

void fill_mini_program(const StepContext& step, const TaskRow& row) {
    const QString value = first_non_empty({row.text(TaskColumn::GroupbuyTitle), row.text(TaskColumn::MountValue)});
    step.page.get(Locator::css(ANCHOR_BODY + ":first-of-type").displayed()).click();
    step.pause(2s);
    const auto error = retry(step, [&] { live_control(step.page, MINI_PROGRAM_BOX).fill(value); }, {.attempts = 3});
    if (error) throw RuntimeError("小程序挂载失败：连续 3 次无法填写小程序；" + *error);
}

void fill_cart(const StepContext& step, const TaskRow& row) {
    const auto choose_cart_again = [&] {
        try_quietly([&] { live_control(step.page, TYPE_OPTION, 2s).click(); });
        step.pause(1s);
        live_control(step.page, Locator::text("购物车"), 2s).click();
    };
    retry(step, [&] { step.page.get(CART_LINK_BOX.displayed(), 2s).fill(row.text(TaskColumn::MountValue)); },
          {.pause = 1s, .recover = choose_cart_again});
    step.pause(1s);
    step.page.get(CART_ADD_LINK.displayed()).click();
    step.pause(1s);
    retry(step, [&] {
        live_control(step.page, CART_PRODUCT_BOX).fill(row.text(TaskColumn::ProductName));
        step.pause(1s);
        live_control(step.page, CART_DIALOG_FOOTER).get(CART_DIALOG_CONFIRM).click();
    });
}

void fill_anchor(const StepContext& step, const QString& type, const TaskRow& row, const TaskSettings& settings) {
    if (type == "小程序") fill_mini_program(step, row);
    if (type == "购物车") fill_cart(step, row);
    if (type == "位置") configure_creator_location_anchor(step, row);
    if (type == "团购") configure_groupbuy_anchor(step, row, settings);
}

void open_image_type_list(const StepContext& step) {
    retry(step, [&] { live_control(step.page, TYPE_SELECTOR); }, {.log_errors = false});
    step.page.scroll_by(0, 100);
    step.pause(2s);
    live_control(step.page, TYPE_OPTION).click();
    step.pause(2s);
    while (step.page.find_all(TYPE_OPTION.displayed()).size() == 1) {
        live_control(step.page, Locator::text("位置")).click();
        step.pause(2s);
    }
    step.pause(1s);
}

}  // namespace

void attach_video_anchor(const StepContext& step, const TaskRow& row, const TaskSettings& settings) {
    const QString type = row.text(TaskColumn::MountType);
    if (type.isEmpty()) return;
    step.page.scroll_by(0, 100);
    if (!select_creator_anchor_type(step, type)) {
        throw RuntimeError(fmt("没有找到可见的“{}”挂载入口；页面中的隐藏旧控件已自动忽略", type));
    }
    step.log("挂载类型已确认：" + type);
    fill_anchor(step, type, row, settings);
}

void attach_image_anchor(const StepContext& step, const TaskRow& row, const TaskSettings& settings) {
    const QString type = row.text(TaskColumn::MountType);
    if (type.isEmpty()) return;
    open_image_type_list(step);
    retry(step, [&] { live_control(step.page, Locator::text(type)).click(); }, {.log_errors = false});
    fill_anchor(step, type, row, settings);
}

}  // namespace vantelo::creator_page
