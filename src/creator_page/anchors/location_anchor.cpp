#include "creator_page/anchors/location_anchor.h"

#include <array>

#include "base/text.h"
#include "creator_page/anchors/anchor_type.h"
#include "creator_page/anchors/city_filter.h"
#include "creator_page/anchors/location_query.h"
#include "creator_page/anchors/location_tabs.h"
#include "creator_page/anchors/merchandise_anchor.h"
#include "creator_page/anchors/place_text.h"

namespace vantelo::creator_page {
namespace {

constexpr std::array<Seconds, 2> ATTEMPT_BUDGETS = {18s, 15s};
constexpr int MODE_RUNS = 3;
constexpr double MIN_SCORE = 55;

// The clicked place may be attached after all, so no further attempt may follow.
struct CommitUnconfirmed : RuntimeError {
    using RuntimeError::RuntimeError;
};

QString candidate_summary(const QStringList& texts) {
    QStringList shown;
    for (const QString& text : texts.mid(0, 3)) shown << first_chars(split_lines(text).join(' '), 120);
    return shown.isEmpty() ? QString() : "；页面候选摘要：" + to_text(Json(shown));
}

MerchandiseOptions merchandise_options(const TaskRow& row) {
    return {.store_promotion = parse_optional_merchandise_switch(row.text(TaskColumn::StorePromotion)),
            .smart_recommendation = parse_optional_merchandise_switch(row.text(TaskColumn::SmartRecommend)),
            .suppliers = parse_merchandise_suppliers(row.text(TaskColumn::Suppliers))};
}

class LocationAnchor {
public:
    LocationAnchor(const StepContext& context, const TaskRow& row)
        : context_(context),
          page_(context.page),
          row_(row),
          place_(parse_poi_task_value(row.text(TaskColumn::MountValue))),
          mode_(row.text(TaskColumn::PositionMode)),
          terms_(creator_location_search_terms(place_.name, row.poi_address, ATTEMPT_BUDGETS.size(), is_saved())),
          city_filter_(page_) {}

    void attach() {
        if (place_.name.isEmpty()) throw RuntimeError("POI_NO_EXACT_MATCH：任务选择了位置挂载，但位置值为空");
        if (mode_ == CHECK_IN_MODE || mode_ == MERCHANDISE_MODE) switch_mode();
        const Element input = open_input();
        if (is_saved()) limit_search_to_city();
        if (mode_ == MERCHANDISE_MODE) select_merchandise_scope(input);
        const auto cached = cached_creator_poi({place_.id, place_.name, row_.poi_address});
        verify_as(cached ? cached->name : place_.name, row_.poi_address);
        run_attempts();
    }

private:
    bool is_saved() const { return !place_.id.isEmpty(); }

    void switch_mode() {
        ControlOutcome outcome = select_creator_location_mode(page_, mode_);
        for (int run = 2; outcome == ControlOutcome::Refused && run <= MODE_RUNS; ++run) {
            context_.log(fmt("位置模式未切换为“{}”，正在重新确认位置入口（第 {} 次）", mode_, run));
            select_creator_anchor_type(context_, "位置");
            outcome = select_creator_location_mode(page_, mode_);
        }
        if (outcome == ControlOutcome::Refused) {
            throw RuntimeError(fmt("POI_COMPONENT_NOT_READY：页面存在位置模式控件，但未能切换为“{}”", mode_));
        }
        context_.log(is_applied(outcome) ? "位置模式已按任务设置为：" + mode_
                                         : "当前页面没有打卡/带货模式切换控件，按页面默认模式继续");
    }

    Element open_input() {
        MaybeElement input = creator_visible_location_input(page_, 1s);
        if (!input) {
            click_location_placeholder(page_, 3s);
            input = creator_visible_location_input(page_, 6s);
        }
        if (!input) throw RuntimeError("POI_COMPONENT_NOT_READY：没有稳定的可见位置输入框");
        context_.log("位置输入框已就绪");
        return *input;
    }

    void limit_search_to_city() {
        const QString city = trim(row_.poi_city);
        if (city.isEmpty() || trim(row_.poi_city_code).isEmpty()) {
            throw RuntimeError(
                fmt("POI_NO_EXACT_MATCH：POI ID {} 缺少已保存城市信息，请在抖音地址库重新搜索并保存", place_.id));
        }
        if (!city_filter_.install(row_.poi_city_code, city)) {
            throw RuntimeError("POI_QUERY_TIMEOUT：无法建立目标 POI 城市查询过滤");
        }
        context_.log(fmt("正在按 POI ID {} 查询{}地址", place_.id, city));
    }

    // The tabs only show above a list of results.
    void select_merchandise_scope(const Element& input) {
        input.fill(terms_.first());
        context_.pause(500ms);
        const QString scope = row_.text(TaskColumn::PositionScope);
        const ControlOutcome outcome = select_creator_location_scope(page_, scope, 4s);
        if (!is_applied(outcome)) return context_.log("当前页面未显示本地/国内范围控件，继续按精确 POI 证据查询");
        const bool changed = outcome == ControlOutcome::Changed;
        context_.log(fmt("带货位置范围已{}为：{}", changed ? "设置" : "确认", scope));
        context_.pause(changed ? 800ms : 400ms);
    }

    void verify_as(const QString& name, const QString& address) {
        verified_ = {first_non_empty({name, place_.name}), first_non_empty({address, row_.poi_address})};
    }

    void run_attempts() {
        QStringList reasons;
        for (int number = 1; number <= std::ssize(ATTEMPT_BUDGETS); ++number) {
            if (number > 1) announce_retry(number);
            try {
                return choose_candidate(search(number));
            } catch (const CommitUnconfirmed&) {
                throw;
            } catch (const RuntimeError& failure) {
                reasons << fmt("第 {} 次：{}", number, failure.message());
            }
        }
        throw RuntimeError((saw_candidates_ ? "POI_NO_EXACT_MATCH：" : "POI_QUERY_TIMEOUT：") + reasons.join("；"));
    }

    void announce_retry(int number) {
        context_.pause(350ms);
        context_.log(
            fmt("位置“{}”尚未取得可提交证据，正在执行第 {} 次独立查询（重建监听、重新获取输入框、重新触发搜索）",
                place_.name, number));
    }

    LocationQueryResult search(int number) {
        const Poi target{place_.id, verified_.name, is_saved() ? verified_.address : QString()};
        LocationQueryResult result = query_creator_location_options(
            page_, {terms_[number - 1], target, ATTEMPT_BUDGETS[number - 1], /*reset_component=*/number > 1});

        if (result.match) verify_as(result.match->row.name, result.match->row.address);
        if (result.confirmed_by_id()) context_.log("本次 POI ID 查询已确认：" + verified_.name);
        if (!result.listener_note.isEmpty()) {
            context_.log(fmt("POI 网络监听未取得匹配包：{}；继续核对页面候选", result.listener_note));
        }
        if (result.candidates.empty()) {
            throw RuntimeError("没有可见位置候选；组件状态：" + result.state.description +
                               candidate_summary(result.state.option_texts));
        }
        saw_candidates_ = true;
        return result;
    }

    void choose_candidate(const LocationQueryResult& found) {
        QStringList texts;
        for (const LocationCandidate& candidate : found.candidates) texts << candidate.text;
        const auto ranked = rank_creator_location_candidates(
            texts, place_.name, is_saved() ? verified_ : ExpectedPlace(), found.confirmed_by_id());
        if (ranked.empty() || ranked.front().score < MIN_SCORE) {
            throw RuntimeError(fmt("候选列表中没有与“{}”严格一致的位置{}", place_.name, candidate_summary(texts)));
        }

        const RankedCandidate& best = ranked.front();
        context_.log(fmt("位置候选严格匹配：“{}” → “{}”", place_.name, best.name));
        commit(found.candidates[best.position], best.name);
        context_.post->location = best.name;
        context_.log("位置最终挂载已确认：" + best.name);
    }

    void commit(const LocationCandidate& candidate, const QString& name) {
        if (mode_ == MERCHANDISE_MODE) {
            return configure_merchandise_location_anchor(context_, candidate, name, merchandise_options(row_));
        }
        if (!try_real_click(candidate.element)) throw RuntimeError("候选无法执行真实点击");
        if (!wait_for_creator_location_commit(page_, name, 7s)) {
            throw CommitUnconfirmed(fmt("POI_COMMIT_UNCONFIRMED：已点击“{}”，页面未确认最终挂载", name));
        }
    }

    const StepContext& context_;
    const browser::Page& page_;
    const TaskRow& row_;
    const PoiTaskValue place_;
    const QString mode_;
    const QStringList terms_;
    PoiCityFilter city_filter_;
    // What the platform calls the place, which may differ from what was saved.
    ExpectedPlace verified_;
    bool saw_candidates_ = false;
};

}  // namespace

void configure_creator_location_anchor(const StepContext& context, const TaskRow& row) {
    LocationAnchor(context, row).attach();
}

}  // namespace vantelo::creator_page
