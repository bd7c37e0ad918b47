#include "creator_page/anchors/merchandise_anchor.h"

#include "base/text.h"

namespace vantelo::creator_page {
namespace {

const QString COMMISSION_TEXT = "件返佣";
const QString MARKED_COMMISSION = R"([data-tamor-merch-commission="1"])";
const QString MARKED_SWITCH = R"([data-tamor-merch-switch="1"])";
const QString ADD_BUTTON_TEXT = "添加位置";
const RequiredActions REQUIRED("带货挂载失败：");

struct SwitchRequest {
    QString label;
    bool on = false;
};

void to_json(Json& json, const SwitchRequest& request) {
    json = {{"label", request.label}, {"on", request.on}};
}

std::vector<SwitchRequest> switch_requests(const MerchandiseOptions& options) {
    std::vector<SwitchRequest> requests;
    if (options.store_promotion) requests.push_back({"门店推广", *options.store_promotion});
    if (options.smart_recommendation) requests.push_back({"门店智能推荐", *options.smart_recommendation});
    return requests;
}

class MerchandiseAnchor {
public:
    MerchandiseAnchor(const StepContext& context, const LocationCandidate& candidate, const QString& name)
        : context_(context),
          page_(context.page),
          candidate_(candidate),
          name_(trim(name)),
          shown_name_(first_non_empty({name_, "目标位置"})) {}

    void attach(const MerchandiseOptions& options) {
        context_.log("正在打开带货位置：" + shown_name_);
        if (options.empty()) {
            context_.log("任务未设置门店推广、门店智能推荐或指定供应商，保留页面默认首项");
            return select_candidate_directly("未设置可选配置");
        }
        const Json diagnostic = mark_commission_entry();
        if (as_array(member(diagnostic, "matches")).empty()) return select_candidate_directly("候选没有返佣配置入口");
        open_sheet(diagnostic);
        set_switches(switch_requests(options));
        keep_only_suppliers(options.suppliers);
        add_place();
    }

private:
    template <typename... Arguments>
    Json run(const QString& function, const Arguments&... arguments) const {
        return page_.run(anchor_script("merchandise.js", function), arguments...);
    }

    MaybeElement find_marked(const QString& selector, Seconds wait) const {
        return last_of(creator_visible_elements(page_, Locator::css(selector), wait));
    }

    // Branches of a chain share their name, so a redrawn row is only known again by its whole text.
    MaybeElement candidate_row() const {
        if (element_is_visible(candidate_.element) &&
            creator_location_element_text(candidate_.element) == candidate_.text) {
            return candidate_.element;
        }
        for (const LocationCandidate& row : creator_location_options(page_, {name_, {}})) {
            if (row.text == candidate_.text) return row.element;
        }
        return std::nullopt;
    }

    void select_candidate_directly(const QString& reason) const {
        REQUIRED.real_click(candidate_row(), "完整位置候选");
        Json state;
        const bool confirmed = within_passes(page_.pacer(), 12, [&] {
            state = run("selectionState", name_);
            return is_truthy(member(state, "ok"));
        });
        if (!confirmed) {
            REQUIRED.fail(fmt("已点击位置候选“{}”，但页面没有确认选择完成；页面状态：{}", shown_name_, to_text(state)));
        }
        context_.log(fmt("带货模式位置候选已直接选中：{}（{}）", shown_name_, reason));
    }

    // Answers a description of the row, which lists its commission entries under "matches".
    Json mark_commission_entry() const {
        const MaybeElement row = candidate_row();
        if (!row) REQUIRED.fail("未找到完整位置候选");
        creator_visible_elements(*row, Locator::text_contains(COMMISSION_TEXT), 1s);  // It may be drawn late.
        try {
            return row->run(anchor_script("merchandise.js", "markCommissionEntry"), COMMISSION_TEXT);
        } catch (const browser::StaleElementError& error) {
            REQUIRED.fail("完整位置候选无法点击：" + error.message());
        }
    }

    void open_sheet(const Json& diagnostic) const {
        const auto opens_within = [this](int passes) {
            return within_passes(page_.pacer(), passes, [this] { return is_truthy(run("markSheet")); });
        };
        REQUIRED.real_click(find_marked(MARKED_COMMISSION, 2s), "红色“商品/返佣”入口");
        if (opens_within(12)) return;
        if (const MaybeElement entry = find_marked(MARKED_COMMISSION, 1s)) {
            REQUIRED.real_click(entry, "红色“商品/返佣”入口（重新定位）");
        }
        if (opens_within(28)) return;
        REQUIRED.fail("点击“商品/返佣”入口后未打开带货设置面板；返佣DOM诊断：" + to_text(diagnostic));
    }

    void set_switches(const std::vector<SwitchRequest>& requests) const {
        const auto verification = [&] { return run("driveSwitches", requests, /*verify=*/true); };
        REQUIRED.expect_ok(run("driveSwitches", requests, /*verify=*/false));
        context_.pause(500ms);
        if (!is_truthy(member(verification(), "ok"))) {
            for (const SwitchRequest& request : requests) switch_by_pointer(request);
            REQUIRED.expect_ok(verification());
        }
        for (const auto& [label, on] : requests) context_.log(fmt("{}已设置为：{}", label, on ? "开启" : "关闭"));
    }

    // Some switches ignore a script's click.
    void switch_by_pointer(const SwitchRequest& request) const {
        if (!is_truthy(run("markSwitch", request.label, request.on))) return;
        REQUIRED.real_click(find_marked(MARKED_SWITCH, 2s), fmt("“{}”开关", request.label));
        context_.pause(500ms);
    }

    void keep_only_suppliers(const QStringList& names) const {
        if (names.isEmpty()) return context_.log("未指定带货供应商，保留页面默认首项");
        // On and off again clears whatever the page had ticked.
        set_supplier_master(true);
        set_supplier_master(false);
        for (const QString& name : names) tick_supplier(name);
        // With every supplier named, select-all has ticked itself, and turning it off would untick them all.
        if (!is_truthy(member(run("namesEverySupplier", names), "ok"))) set_supplier_master(false);
        for (const QString& name : names) REQUIRED.expect_ok(run("verifySupplier", name));
        context_.log("带货供应商已精确保留：" + names.join("、"));
    }

    void set_supplier_master(bool on) const {
        REQUIRED.expect_ok(run("driveSelectAll", on, /*verify=*/false));
        context_.pause(500ms);
        REQUIRED.expect_ok(run("driveSelectAll", on, /*verify=*/true));
    }

    void tick_supplier(const QString& name) const {
        const Json result = run("tickSupplier", name);
        if (!is_truthy(member(result, "ok"))) {
            const QStringList choices = to_texts(member(result, "choices")).mid(0, 12);
            REQUIRED.fail("未找到指定供应商：" + name +
                          (choices.isEmpty() ? "" : "；页面可选项：" + choices.join("、")));
        }
        context_.pause(400ms);
        REQUIRED.expect_ok(run("verifySupplier", name));
    }

    void add_place() const {
        REQUIRED.real_click(last_of(creator_visible_elements(page_, Locator::text(ADD_BUTTON_TEXT), 3s)),
                            "“添加位置”按钮");
        context_.log("带货位置配置已确认：" + shown_name_);
        // The anchor area shortens long names.
        const QString token = first_chars(remove_whitespace(name_), 8);
        if (!within_passes(page_.pacer(), 30, [&] { return is_truthy(run("isPlaceAdded", token)); })) {
            REQUIRED.fail("点击“添加位置”后页面未确认目标带货位置");
        }
    }

    const StepContext& context_;
    const browser::Page& page_;
    const LocationCandidate& candidate_;
    const QString name_;
    const QString shown_name_;
};

}  // namespace

void configure_merchandise_location_anchor(const StepContext& context, const LocationCandidate& candidate,
                                           const QString& location_name, const MerchandiseOptions& options) {
    MerchandiseAnchor(context, candidate, location_name).attach(options);
}

}  // namespace vantelo::creator_page
