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
    // The works that the prompt names, as printed.
    QStringList named;
};

// What the list shows after the deletion.
struct Verification {
    QString message;
    bool still_listed = false;
};

// The prompt that a click raised, and the card whose control raised it.
struct Raised {
    Problem problem;
    std::optional<browser::Element> card;
};

class WorkDeleter {
public:
    WorkDeleter(const ManagePage& list, const ViolationRecord& record)
        : list_(list), visit_(list.visit()), record_(record) {}

    Problem remove(const browser::Element& card) const {
        const Raised raised = raise_prompt(card);
        if (raised.problem) return raised.problem;
        if (visit_.stopped()) return STOP_TEXT;
        if (const Problem doubt = doubt_under_prompt(*raised.card)) {
            cancel_prompt();
            return doubt;
        }
        visit_.log("删除确认弹窗已出现，正在点击弹窗内的“确定”");
        const auto button = prompt_button({"确定", "确认"});
        if (!button) return "删除确认弹窗已出现，但未找到可点击的“确定”按钮";
        try {
            button->native_click(1s);
        } catch (const browser::NotClickableError&) {
            cancel_prompt();
            return "删除确认弹窗的“确定”按钮被遮挡或不在屏幕上，为避免误删未点击";
        } catch (const Error&) {
            // A click that reports an error may have landed all the same; the page's answer decides.
        }
        return wait_delete_outcome();
    }

    // Says what the list shows after the deletion.
    Verification check_list(bool verify) const {
        visit_.log("抖音已返回“删除成功”，正在等待内容列表重新加载并复核");
        wait_work_list_reload();
        if (!verify) return {"抖音已提示删除成功；按清理规则未复核列表"};
        if (visit_.stopped()) return {UNVERIFIED_TEXT};
        switch (search_work_card(list_, record_, 15s).kind) {
            case SearchOutcome::Kind::NotFound:
                return {"抖音已提示删除成功，并按标题、发布时间和风险字段确认目标不存在"};
            case SearchOutcome::Kind::Unsafe:
                return {"抖音已提示删除成功；刷新后存在歧义结果，已停止二次删除，请人工核对作品是否仍在", true};
            case SearchOutcome::Kind::Matched:
                return {"抖音已提示删除成功；刷新后仍见缓存卡片，已停止二次删除，请人工核对作品是否仍在", true};
            default:
                return {UNVERIFIED_TEXT};
        }
    }

private:
    DeleteDialogState delete_dialog_state() const {
        const Json state = list_.page().run(page_script("delete_state"));
        const auto shows = [&](const char* key) { return is_truthy(member(state, key)); };
        QStringList named;
        for (const Json& name : as_array(member(state, "named"))) named.append(to_text(name));
        return {shows("confirming"), shows("success"), shows("failure"), shows("loading"), named};
    }

    DeleteDialogState glance() const {
        return ignoring_errors([&] { return delete_dialog_state(); });
    }

    Raised raise_prompt(const browser::Element& card) const {
        Raised raised{try_click(card), card};
        for (int attempt = 2; raised.problem && attempt <= CLICK_ATTEMPTS && !visit_.stopped(); ++attempt) {
            visit_.log(fmt("删除确认框未出现，正在重新定位同一作品并执行第 {} 次安全点击", attempt));
            const SearchOutcome search = search_work_card(list_, record_);
            if (!search.card) return {search.message};
            raised = {try_click(*search.card), search.card};
        }
        if (raised.problem && visit_.stopped()) raised.problem = STOP_TEXT;
        return raised;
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
            const auto control = [&] {
                return card.find_by_script(page_script("card_action"), Json::array({"删除作品"}));
            };
            if (const auto button = control(); !button.empty()) {
                ignoring_errors([&] { button[0].scroll_into_view(); });
            } else {
                return no_button;
            }
            // Scrolling, like the screenshot before it, makes the list redraw its rows and hand them to other works.
            visit_.pause(0.3s);
            const auto button = control();
            if (button.empty()) return no_button;
            if (!is_target_work(record_, list_.read_card(card)))
                return "作品卡片在点击前已变为其他作品，为避免误删未点击";
            // A row parked out of sight keeps the text of a work that it may no longer stand for.
            if (!is_truthy(button[0].run(page_script("hit_in_place"))))
                return "“删除作品”按钮不在屏幕上或被遮挡，为避免误删未点击";
            if (visit_.stopped()) return STOP_TEXT;
            button[0].native_click(1s);
            return std::nullopt;
        } catch (const browser::NotClickableError&) {
            return "“删除作品”按钮不在屏幕上或被遮挡，为避免误删未点击";
        } catch (const browser::BrowserError&) {
            return no_button;
        }
    }

    // A prompt belongs to whatever its row showed when it opened, which a list that re-renders may have changed.
    Problem doubt_under_prompt(const browser::Element& card) const {
        const DeleteDialogState state = delete_dialog_state();
        if (!state.confirming) return "删除确认弹窗已消失，未点击“确定”";
        try {
            if (!is_target_work(record_, list_.read_card(card)))
                return "删除确认弹窗出现后作品卡片已显示为其他作品，无法确认弹窗所属作品，已取消删除";
        } catch (const browser::StaleElementError&) {
            // Only the prompt's own words can still say which work it is for.
            if (state.named.isEmpty())
                return "删除确认弹窗出现后作品卡片已被页面重建，无法确认弹窗所属作品，已取消删除";
        }
        if (!state.named.isEmpty() &&
            std::ranges::none_of(state.named, [&](const QString& name) { return named_work_matches(record_, name); }))
            return fmt("删除确认弹窗所指作品“{}”与目标作品不一致，已取消删除", state.named.first());
        return std::nullopt;
    }

    std::optional<browser::Element> prompt_button(const QStringList& labels) const {
        const auto found = list_.page().find_by_script(page_script("delete_confirm_button"), Json::array({labels}));
        return found.empty() ? std::nullopt : std::optional(found[0]);
    }

    // Leaves the work alone. When the prompt will not go, the page is opened afresh.
    void cancel_prompt() const {
        const bool cancelled = ignoring_errors([&] {
            const auto button = prompt_button({"取消"});
            if (!button) return false;
            button->native_click(1s);
            return visit_.poll(2s, DIALOG_POLL, [&] { return !glance().confirming; });
        });
        if (!cancelled) ignoring_errors([&] { list_.restore(); });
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
        if (const Problem problem = deleter.remove(card)) return {false, false, *problem};
    } catch (const Error& error) {
        return {false, false, "删除操作失败：" + error_sentence(error)};
    }
    const Verification verification = ignoring_errors([&] { return deleter.check_list(verify); });
    return {true, verification.still_listed, first_non_empty({verification.message, UNVERIFIED_TEXT})};
}

}  // namespace vantelo::violation
