#include "violation/page/work_deleter.h"

#include "base/text.h"
#include "violation/page/work_search.h"
#include "violation/rules/work_identity.h"

namespace vantelo::violation {
namespace {

constexpr int CLICK_ATTEMPTS = 3;
constexpr Seconds DIALOG_POLL = 0.15s;
const QString STOP_TEXT = "收到停止请求";
const QString UNVERIFIED_TEXT = "抖音已提示删除成功；列表复核未完成，但不会重复点击删除";

// Why a step failed; nothing when it succeeded.
using Problem = std::optional<QString>;

struct DeleteDialogState {
    bool confirming = false;
    bool success = false;
    bool failure = false;
    bool loading = false;
};

class WorkDeleter {
public:
    WorkDeleter(const ManagePage& list, const ViolationRecord& record)
        : list_(list), visit_(list.visit()), record_(record) {}

    Problem remove(const browser::Element& card) const {
        if (const Problem problem = raise_prompt(card)) return problem;
        if (visit_.stopped()) return STOP_TEXT;
        visit_.log("删除确认弹窗已出现，正在点击弹窗内的“确定”");
        const auto button = list_.page().find_by_script(page_script("delete_confirm_button"));
        if (button.empty()) return "删除确认弹窗已出现，但未找到可点击的“确定”按钮";
        // A click that reports an error may have landed all the same; the page's answer decides.
        ignoring_errors([&] { button[0].click(); });
        return wait_delete_outcome();
    }

    // Says what the list shows after the deletion.
    QString check_list(bool verify) const {
        visit_.log("抖音已返回“删除成功”，正在等待内容列表重新加载并复核");
        wait_work_list_reload();
        if (!verify) return "抖音已提示删除成功；按清理规则未复核列表";
        if (visit_.stopped()) return UNVERIFIED_TEXT;
        switch (search_work_card(list_, record_, 15s).kind) {
            case SearchOutcome::Kind::NotFound:
                return "抖音已提示删除成功，并按标题、发布时间和风险字段确认目标不存在";
            case SearchOutcome::Kind::Unsafe:
                return "抖音已提示删除成功；刷新后存在歧义结果，已停止二次删除";
            case SearchOutcome::Kind::Matched:
                return "抖音已提示删除成功；刷新后仍见缓存卡片，已停止二次删除";
            default:
                return UNVERIFIED_TEXT;
        }
    }

private:
    DeleteDialogState delete_dialog_state() const {
        const Json state = list_.page().run(page_script("delete_state"));
        const auto shows = [&](const char* key) { return is_truthy(member(state, key)); };
        return {shows("confirming"), shows("success"), shows("failure"), shows("loading")};
    }

    DeleteDialogState glance() const {
        return ignoring_errors([&] { return delete_dialog_state(); });
    }

    Problem raise_prompt(const browser::Element& card) const {
        Problem problem = try_click(card);
        for (int attempt = 2; problem && attempt <= CLICK_ATTEMPTS && !visit_.stopped(); ++attempt) {
            visit_.log(fmt("删除确认框未出现，正在重新定位同一作品并执行第 {} 次安全点击", attempt));
            const SearchOutcome search = search_work_card(list_, record_);
            if (!search.card) return search.message;
            problem = try_click(*search.card);
        }
        return problem && visit_.stopped() ? STOP_TEXT : problem;
    }

    Problem try_click(const browser::Element& card) const {
        // A prompt or a notice that is there before the click belongs to something else.
        visit_.poll(5s, DIALOG_POLL, [&] { return !glance().success; });
        if (const DeleteDialogState state = delete_dialog_state(); state.confirming || state.success) {
            list_.restore();
            return "页面上已有其他删除提示，为避免误删未点击“删除作品”";
        }
        if (const Problem problem = click_card_delete_button(card)) {
            visit_.pause(0.6s);
            return problem;
        }
        if (visit_.poll(5s, DIALOG_POLL, [&] { return glance().confirming; })) return std::nullopt;
        visit_.pause(0.8s);
        return "点击“删除作品”后未出现删除确认弹窗";
    }

    Problem click_card_delete_button(const browser::Element& card) const {
        const QString no_button = "作品卡片没有可点击的“删除作品”按钮";
        try {
            const auto button = card.find_by_script(page_script("card_action"), Json::array({"删除作品"}));
            if (button.empty()) return no_button;
            // Scrolling, like the screenshot before it, makes the list hand its elements to other works.
            ignoring_errors([&] { button[0].scroll_into_view(); });
            visit_.pause(0.2s);
            if (!is_flagged_work(record_, list_.read_card(card)))
                return "作品卡片在点击前已变为其他作品，为避免误删未点击";
            if (visit_.stopped()) return STOP_TEXT;
            button[0].is_displayed() ? button[0].click() : button[0].click_by_script();
            return std::nullopt;
        } catch (const browser::BrowserError&) {
            return no_button;
        }
    }

    // A stop does not cut this short: the deletion is under way, and its outcome must be recorded.
    Problem wait_delete_outcome() const {
        for (const Deadline deadline(visit_.clock, 15s); !deadline.expired(); visit_.clock.sleep(DIALOG_POLL)) {
            const DeleteDialogState state = glance();
            if (state.success) return std::nullopt;
            if (state.failure) return "抖音页面提示删除失败或网络异常";
        }
        return "点击确定后未收到抖音“删除成功”结果，未计为删除成功";
    }

    void wait_work_list_reload() const {
        QSet<QString> previous;
        int agreeing_reads = 0;
        visit_.poll(20s, 0.3s, [&] {
            const QSet<QString> keys = work_keys_of(list_.visible_works());
            agreeing_reads = !keys.isEmpty() && keys == previous && !glance().loading ? agreeing_reads + 1 : 0;
            previous = keys;
            return agreeing_reads == 2;
        });
    }

    const ManagePage& list_;
    const Visit& visit_;
    const ViolationRecord& record_;
};

}  // namespace

DeleteResult delete_work(const ManagePage& list, const ViolationRecord& record, bool verify,
                         const browser::Element& card) {
    const WorkDeleter deleter(list, record);
    try {
        if (const Problem problem = deleter.remove(card)) return {false, *problem};
    } catch (const Error& error) {
        return {false, "删除操作失败：" + describe_error(error)};
    }
    return {true, first_non_empty({ignoring_errors([&] { return deleter.check_list(verify); }), UNVERIFIED_TEXT})};
}

}  // namespace vantelo::violation
