#include "creator_page/anchors/groupbuy_anchor.h"

#include <algorithm>

#include "base/text.h"
#include "creator_page/anchors/controls.h"
#include "creator_page/anchors/merchandise_options.h"

namespace vantelo::creator_page {
namespace {

using browser::Page;

const QStringList PRODUCT_SELECT_TEXTS = {"请选择团购商品", "输入团购商品", "搜索团购商品"};
const QStringList NOT_A_RESULT = {"没有搜索到相关内容", "换个搜索关键词", "暂无相关内容", "无搜索结果", "加载中"};
const QStringList STALE_TEXTS = {"元素对象已失效", "stale"};
const QString SEARCH_BOX = R"(input[placeholder*="团购商品"])";
const QString SHEET_INPUT = ".semi-sidesheet-body input";
const QString TITLE_LABEL = "推广标题";
const QString SAME_BRAND_SCOPE = "仅推荐同品牌商品";
const QString OTHER_BRANDS_SCOPE = "可推荐其他品牌的商品";
const RequiredActions REQUIRED("团购挂载失败：");

Elements visible_now(const browser::Scope& root, const Locator& locator) {
    return creator_visible_elements(root, locator, 0s);
}

QString select_semantic_text(const Element& select) {
    QStringList pieces = {element_text(select)};
    or_nothing([&] {
        for (const Element& input : select.find_all(Locator::css("input"))) {
            pieces << input.attribute("placeholder") << input.value();
        }
    });
    return pieces.join(' ');
}

MaybeElement last_product_select(Elements selects) {
    std::erase_if(selects, [](const Element& select) {
        return !contains_any(select_semantic_text(select), PRODUCT_SELECT_TEXTS);
    });
    return last_of(selects);
}

MaybeElement find_product_select(const Page& page) {
    const Elements in_area = visible_now(page, in_anchor_area(".semi-select"));
    if (const MaybeElement select = last_product_select(in_area)) return select;
    if (in_area.size() >= 3) return in_area.back();
    return last_product_select(visible_now(page, Locator::css(".semi-select")));
}

MaybeElement find_search_box(const Page& page, const Element& select) {
    for (const Locator& lookup : {Locator::css(".semi-portal " + SEARCH_BOX), in_anchor_area(".semi-select input"),
                                  in_anchor_area(SEARCH_BOX), Locator::css(SEARCH_BOX)}) {
        if (const MaybeElement box = last_of(visible_now(page, lookup))) return box;
    }
    return last_of(visible_now(select, Locator::css("input")));
}

void search_offer(const Page& page, const QString& id) {
    const MaybeElement select = within_passes(page.pacer(), 120, [&] { return find_product_select(page); });
    REQUIRED.real_click(select, "“请选择团购商品”下拉框");
    if (const MaybeElement box = within_passes(page.pacer(), 60, [&] { return find_search_box(page, *select); })) {
        return REQUIRED.real_input(box, id, "团购商品搜索框");
    }
    if (!succeeds([&] { page.keyboard().type_keys(id, 50ms); })) REQUIRED.fail("未找到团购商品搜索框");
}

MaybeElement best_candidate(const Page& page, const QString& id, const QString& title) {
    Elements options = visible_now(page, Locator::css(".semi-select-option"));
    std::erase_if(options, [](const Element& option) { return contains_any(element_text(option), NOT_A_RESULT); });
    for (const Element& option : shortest_first(options)) {
        if (contains_any(element_text(option), {id, title})) return option;
    }
    return options.size() == 1 ? options.front() : MaybeElement();
}

// False when the list was redrawn under the pointer.
bool click_candidate(const Element& candidate, const QString& id) {
    try {
        REQUIRED.real_click(candidate, fmt("团购商品候选（ID {}）", id));
        return true;
    } catch (const RuntimeError& failure) {
        if (!contains_any(failure.message(), STALE_TEXTS)) throw;
        return false;
    }
}

// The list changes while answers come in, so a candidate is clicked only when its text is read a second time.
QString choose_candidate(const Page& page, const QString& id, const QString& title) {
    std::optional<QString> label;
    const bool clicked = within_passes(page.pacer(), 30, [&] {
        const MaybeElement candidate = best_candidate(page, id, title);
        if (!candidate) return false;
        const QString text = element_text(*candidate);
        if (std::exchange(label, text) != text) return false;
        if (click_candidate(*candidate, id)) return true;
        label.reset();
        return false;
    });
    if (!clicked) REQUIRED.fail(fmt("未找到可点击的团购商品候选（ID {}）", id));
    return *label;
}

bool is_labelled_as_title(const Element& input) {
    for (int level = 1; level <= 5; ++level) {
        const MaybeElement ancestor = or_nothing([&] { return input.ancestor(level); });
        if (ancestor && element_text(*ancestor).contains(TITLE_LABEL)) return true;
    }
    return false;
}

MaybeElement find_title_field(const Page& page) {
    // The sheet may still be sliding in.
    const Elements text_inputs =
        creator_visible_elements(page, Locator::css(SHEET_INPUT + R"(:is([type="text"], :not([type])))"), 10s);
    for (const QString& mark : {fmt(R"([placeholder*="{}"])", TITLE_LABEL), QString(R"([maxlength="10"])")}) {
        if (const Elements found = visible_now(page, Locator::css(SHEET_INPUT + mark)); !found.empty())
            return found.front();
    }
    if (text_inputs.size() == 1) return text_inputs.front();
    const auto labelled = std::ranges::find_if(text_inputs, is_labelled_as_title);
    return labelled == text_inputs.end() ? MaybeElement() : *labelled;
}

void set_recommendation(const Page& page, bool on) {
    const browser::Script drive = anchor_script("groupbuy.js", "driveRecommendation");
    REQUIRED.expect_ok(page.run(drive, on, /*verify=*/false));
    page.pacer().pause(400ms);
    REQUIRED.expect_ok(page.run(drive, on, /*verify=*/true));
}

void apply_groupbuy_brand_scope(const StepContext& context, const QString& setting) {
    const QString scope = first_non_empty({trim(setting), SAME_BRAND_SCOPE});
    if (scope != SAME_BRAND_SCOPE && scope != OTHER_BRANDS_SCOPE) return;
    try {
        const MaybeElement choice = last_of(creator_visible_elements(context.page, Locator::text(scope), 3s));
        if (!choice) throw RuntimeError(fmt("未找到“{}”选项", scope));
        choice->click();
    } catch (const Error& error) {
        throw RuntimeError("团购商品推荐范围设置失败：" + error.message());
    }
    context.log("团购商品推荐范围：" + scope);
}

MaybeElement find_add_button(const Page& page) {
    const auto buttons = [&](const QString& selector) {
        return creator_visible_elements(page, Locator::css(selector).with_text("添加"), 1s);
    };
    if (const Elements styled = buttons(R"(.semi-sidesheet-footer [class*="footer-button"])"); !styled.empty()) {
        return styled.front();
    }
    const MaybeElement in_footer = last_of(buttons(".semi-sidesheet-footer button"));
    return in_footer ? in_footer : last_of(buttons(".semi-sidesheet button"));
}

}  // namespace

void configure_groupbuy_anchor(const StepContext& context, const TaskRow& row, const TaskSettings& settings) {
    const Page& page = context.page;
    const QString id = row.text(TaskColumn::MountValue), title = row.text(TaskColumn::GroupbuyTitle);
    const bool recommend = !asks_for_off(row.text(TaskColumn::SmartRecommend));
    if (id.isEmpty()) REQUIRED.fail("任务表中的团购值为空");
    if (title.isEmpty()) REQUIRED.fail("团购推广标题为空");
    context.log(fmt("正在挂载团购：{}（{}）", title, id));

    search_offer(page, id);
    context.log("团购 ID 已输入，正在等待匹配结果");
    context.log("已选择团购候选：" + first_non_empty({choose_candidate(page, id, title), id}));
    page.pacer().pause(1s);

    REQUIRED.real_input(find_title_field(page), title, "团购推广标题输入框");
    context.log("团购推广标题已填写：" + title);
    set_recommendation(page, recommend);
    context.log(fmt("智能推荐相关商品已设置为：{}", recommend ? "开启" : "关闭"));
    if (recommend) apply_groupbuy_brand_scope(context, settings.groupbuy_brand_scope);

    REQUIRED.real_click(find_add_button(page), "团购配置“添加”按钮");
    context.log("团购挂载配置已确认：" + title);
    page.pacer().pause(1s);
    REQUIRED.expect_ok(page.run(anchor_script("groupbuy.js", "verifyOfferMounted"), title, id));
    context.log("团购挂载已写入发布页：" + title);
}

}  // namespace vantelo::creator_page
