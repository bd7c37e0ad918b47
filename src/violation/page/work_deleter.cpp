#include "violation/page/work_deleter.h"

#include "base/text.h"
#include "violation/page/work_search.h"
#include "violation/rules/work_identity.h"

namespace vantelo::violation {
namespace {

constexpr int CLICK_ATTEMPTS = 3;
// Confirmations of one deletion, the first included. A site that asks more often is not understood.
constexpr int CONFIRMATION_STEPS = 3;
constexpr Seconds DIALOG_POLL = 0.15s;
// How long a confirming button may stay disabled, as while it counts down.
constexpr Seconds BUTTON_COUNTDOWN = 20s;
const QString STOP_TEXT = "收到停止请求";
const QString UNVERIFIED_TEXT =
    "抖音已提示删除成功；列表复核未完成，但不会重复点击删除；删除结果未确认，已计入处置额度";
const QString UNANSWERED_TEXT = "点击确定后未收到抖音“删除成功”结果，未计为删除成功；删除结果未知，已计入处置额度";
const QStringList CONFIRM_LABELS = {"确定", "确认"};
// The answer of a prompt that offers to delete more than the work.
const QString ONLY_THIS_WORK = "仅删除当前作品";

using Outcome = DeleteResult::Outcome;
// Why a step failed; nothing when it succeeded.
using Problem = std::optional<QString>;

struct DeleteDialogState {
    bool confirming = false;
    bool success = false;
    bool failure = false;
    bool loading = false;
    // The works that the prompt names, as printed.
    QStringList named;
    // All that the prompt's dialog says.
    QString prompt_text;
    // Besides the prompt's yes and no, its dialog offers another deletion.
    bool offers_more = false;
};

// The prompt that a click raised, and the card whose control raised it.
struct Raised {
    Problem problem;
    std::optional<browser::Element> card;
};

// What the page said after a prompt was answered.
enum class Answer { Success, Failure, AnotherPrompt, Silence };

class WorkDeleter {
public:
    WorkDeleter(const ManagePage& list, const ViolationRecord& record)
        : list_(list), visit_(list.visit()), record_(record) {}

    // The deletion was confirmed, so a failure from here on leaves its outcome unknown.
    bool confirmed() const { return confirmed_; }

    // Deleted here means only that the page said "删除成功"; check_list tells what became of the work.
    DeleteResult remove(const browser::Element& card) {
        const Raised raised = raise_prompt(card);
        if (raised.problem) return {Outcome::NotDeleted, *raised.problem};
        if (visit_.stopped()) return {Outcome::NotDeleted, STOP_TEXT};
        if (const Problem doubt = doubt_under_prompt(*raised.card)) {
            cancel_prompt();
            return {Outcome::NotDeleted, *doubt};
        }
        return confirm_each_step();
    }

    // The page's own view may hide a work that the platform kept, so the list is loaded afresh before it is believed.
    DeleteResult check_list() const {
        visit_.log("抖音已返回“删除成功”，正在等待内容列表重新加载并复核");
        wait_work_list_reload();
        if (visit_.stopped()) return {Outcome::Unknown, UNVERIFIED_TEXT};
        list_.restore();
        switch (search_work_card(list_, record_, 15s).kind) {
            case SearchOutcome::Kind::NotFound:
                return {Outcome::Deleted, "抖音已提示删除成功，并按标题、发布时间和风险字段确认目标不存在"};
            case SearchOutcome::Kind::Unsafe:
                return {Outcome::StillListed,
                        "抖音已提示删除成功；刷新后存在歧义结果，已停止二次删除，请人工核对作品是否仍在"};
            case SearchOutcome::Kind::Matched:
                return {Outcome::StillListed,
                        "抖音已提示删除成功；刷新后仍见缓存卡片，已停止二次删除，请人工核对作品是否仍在"};
            default:
                return {Outcome::Unknown, UNVERIFIED_TEXT};
        }
    }

private:
    DeleteDialogState delete_dialog_state() const {
        const Json state = list_.page().run(page_script("delete_state"));
        const auto shows = [&](const char* key) { return is_truthy(member(state, key)); };
        QStringList named;
        for (const Json& name : as_array(member(state, "named"))) named.append(to_text(name));
        return {shows("confirming"),
                shows("success"),
                shows("failure"),
                shows("loading"),
                named,
                to_text(member(state, "prompt")),
                shows("offers_more")};
    }

    DeleteDialogState glance() const {
        return ignoring_errors([&] { return delete_dialog_state(); });
    }

    // Answers the prompt that shows, and every further confirmation of the same deletion, until the page answers.
    DeleteResult confirm_each_step() {
        DeleteDialogState prompt = delete_dialog_state();
        for (int step = 1;; ++step) {
            // While the page still asks, it has not acted: a prompt left unanswered deletes nothing.
            if (const Problem problem = answer_prompt(prompt, step)) {
                cancel_prompt();
                return {Outcome::NotDeleted, *problem};
            }
            const auto [answer, next] = wait_answer(prompt.prompt_text);
            switch (answer) {
                case Answer::Success:
                    return {Outcome::Deleted};
                case Answer::Failure:
                    return {Outcome::NotDeleted, "抖音页面提示删除失败或网络异常"};
                case Answer::Silence:
                    return {Outcome::Unknown, UNANSWERED_TEXT};
                case Answer::AnotherPrompt:
                    if (step == CONFIRMATION_STEPS) {
                        cancel_prompt();
                        return {Outcome::NotDeleted, fmt("删除需要确认 {} 次以上，已取消删除", CONFIRMATION_STEPS)};
                    }
                    visit_.log("删除需要再次确认，正在核对确认框所指作品");
                    prompt = next;
            }
        }
    }

    // The prompt must concern this work alone. A prompt that offers to delete more is answered with "仅删除当前作品",
    // or not at all.
    Problem answer_prompt(const DeleteDialogState& state, int step) {
        if (step > 1) {
            if (const Problem doubt = doubt_in_names(state)) return doubt;
        }
        if (const auto only = prompt_button({ONLY_THIS_WORK}, true)) return click_answer(*only, ONLY_THIS_WORK);
        if (state.offers_more) return "删除确认框同时提供删除其他作品的选项，且没有“仅删除当前作品”，已取消删除";
        if (step == 1) visit_.log("删除确认弹窗已出现，正在点击弹窗内的“确定”");
        std::optional<browser::Element> button;
        // A button may count down before it takes a click.
        visit_.poll(BUTTON_COUNTDOWN, DIALOG_POLL, [&] {
            button = ignoring_errors([&] { return prompt_button(CONFIRM_LABELS, true); });
            return button.has_value();
        });
        if (!button) {
            if (visit_.stopped()) return STOP_TEXT;
            if (prompt_button(CONFIRM_LABELS, false)) return "删除确认弹窗的“确定”按钮一直不可点击，未点击";
            return "删除确认弹窗已出现，但未找到可点击的“确定”按钮";
        }
        return click_answer(*button, "确定");
    }

    Problem click_answer(const browser::Element& button, const QString& label) {
        try {
            confirmed_ = true;
            button.native_click(1s);
        } catch (const browser::NotClickableError&) {
            // No click was made.
            confirmed_ = false;
            return fmt("删除确认弹窗的“{}”按钮被遮挡或不在屏幕上，为避免误删未点击", label);
        } catch (const Error&) {
            // A click that reports an error may have landed all the same; the page's answer decides.
        }
        return std::nullopt;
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
        return doubt_in_names(state);
    }

    Problem doubt_in_names(const DeleteDialogState& state) const {
        if (!state.named.isEmpty() &&
            std::ranges::none_of(state.named, [&](const QString& name) { return named_work_matches(record_, name); }))
            return fmt("删除确认弹窗所指作品“{}”与目标作品不一致，已取消删除", state.named.first());
        return std::nullopt;
    }

    // With `enabled`, only a button that takes a click now.
    std::optional<browser::Element> prompt_button(const QStringList& labels, bool enabled) const {
        const auto found =
            list_.page().find_by_script(page_script("delete_confirm_button"), Json::array({labels, enabled}));
        return found.empty() ? std::nullopt : std::optional(found[0]);
    }

    // Leaves the work alone. When the prompt will not go, the page is opened afresh.
    void cancel_prompt() const {
        const bool cancelled = ignoring_errors([&] {
            const auto button = prompt_button({"取消"}, true);
            if (!button) return false;
            button->native_click(1s);
            return visit_.poll(2s, DIALOG_POLL, [&] { return !glance().confirming; });
        });
        if (!cancelled) ignoring_errors([&] { list_.restore(); });
    }

    // A stop does not cut this short: the deletion is under way, and its outcome must be recorded. Another prompt
    // counts once it has been read twice alike, and with it what it says.
    std::pair<Answer, DeleteDialogState> wait_answer(const QString& answered) const {
        bool prompt_gone = false;
        QString candidate;
        for (const Deadline deadline(visit_.clock, 15s); !deadline.expired(); visit_.clock.sleep(DIALOG_POLL)) {
            const DeleteDialogState state = glance();
            if (state.success) return {Answer::Success, state};
            if (state.failure) return {Answer::Failure, state};
            prompt_gone = prompt_gone || !state.confirming;
            const bool another = state.confirming && (prompt_gone || state.prompt_text != answered);
            if (another && state.prompt_text == candidate) return {Answer::AnotherPrompt, state};
            candidate = another ? state.prompt_text : QString();
        }
        return {Answer::Silence, {}};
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
    bool confirmed_ = false;
};

}  // namespace

DeleteResult delete_work(const ManagePage& list, const ViolationRecord& record, const browser::Element& card) {
    WorkDeleter deleter(list, record);
    try {
        if (const DeleteResult result = deleter.remove(card); result.outcome != Outcome::Deleted) return result;
    } catch (const Error& error) {
        const QString message = "删除操作失败：" + error_sentence(error);
        if (!deleter.confirmed()) return {Outcome::NotDeleted, message};
        return {Outcome::Unknown, message + "；已点击确定，删除结果未知，已计入处置额度"};
    }
    return ignoring_errors([&] { return std::optional(deleter.check_list()); })
        .value_or(DeleteResult{Outcome::Unknown, UNVERIFIED_TEXT});
}

}  // namespace vantelo::violation
