#include "violation/page/work_search.h"

#include <QUuid>

#include "base/text.h"
#include "violation/page/search_box.h"
#include "violation/rules/work_identity.h"

namespace vantelo::violation {
namespace {

using Kind = SearchOutcome::Kind;
using Outcome = std::optional<SearchOutcome>;

constexpr int SCROLLS_THAT_PROVE_THE_END = 8;

QStringList signature_of(const std::vector<Work>& works) {
    QStringList keys;
    for (const Work& work : works) keys.append(work.work_key);
    return keys;
}

class WorkSearch {
public:
    WorkSearch(const ManagePage& list, const ViolationRecord& record, Seconds limit)
        : list_(list),
          visit_(list.visit()),
          record_(record),
          query_(work_search_query(record.work_title)),
          minute_(normalize_publish_minute(record.publish_time)),
          soft_limit_(std::max<Seconds>(limit, 3s)),
          hard_limit_(std::clamp<Seconds>(3 * limit, 30s, 300s)),
          extension_(std::clamp<Seconds>(limit, 5s, 30s)) {}

    SearchOutcome run() {
        if (query_.isEmpty() || query_ == UNTITLED_WORK)
            return {Kind::Unsafe, "未读取到可搜索的作品标题，为避免误删已转人工复核"};
        if (minute_.isEmpty()) return {Kind::Unsafe, "未读取到精确发布时间，为避免误删已转人工复核"};
        if (const Outcome failure = submit_query()) return *failure;

        start_ = visit_.clock.monotonic();
        while (elapsed() < std::min(soft_limit_, hard_limit_) && !visit_.stopped()) {
            next_pause_ = 0.35s;
            try {
                if (const Outcome outcome = look()) return *outcome;
            } catch (const Error& error) {
                if (!is_transient_page_error(error))
                    return {Kind::SearchError, "作品搜索失败：" + error_sentence(error)};
            }
            visit_.pause(next_pause_);
        }
        return give_up();
    }

private:
    Seconds elapsed() const { return visit_.clock.monotonic() - start_; }
    void extend() { soft_limit_ = std::max(soft_limit_, elapsed() + extension_); }
    bool confirmed() const { return search_value_accepts(query_, box_value_); }

    Outcome submit_query() {
        list_.reset_work_list_scroll();
        // The page ignores a query that it already holds.
        if (search_value_accepts(query_, search_input_value(list_))) {
            // What shows before the query must be the whole list, not the results of the last search.
            const QSet<QString> filtered = ignoring_errors([&] { return work_keys_of(list_.visible_works()); });
            clear_work_search(list_);
            list_.wait_work_list_changed(filtered);
        }
        const std::vector<Work> shown = ignoring_errors([&] { return list_.visible_works(); });
        before_ = signature_of(shown);
        const auto found_by_query = [&](const Work& work) {
            return is_same_work(record_, work) || normalize_work_title(work.work_title).contains(query_);
        };
        if (!shown.empty() && std::ranges::all_of(shown, found_by_query)) empty_the_list();
        if (set_work_search(list_, query_)) return std::nullopt;

        visit_.log("作品搜索框当前不可用，正在恢复内容管理初始页后重试本条");
        try {
            list_.restore();
        } catch (const Error& error) {
            return SearchOutcome{Kind::SearchError,
                                 "内容管理页没有找到“搜索作品”输入框，页面恢复失败：" + error_sentence(error)};
        }
        if (set_work_search(list_, query_)) return std::nullopt;
        return SearchOutcome{Kind::SearchError, "内容管理页恢复后仍没有找到“搜索作品”输入框"};
    }

    // When the list shows only works that the query finds, its answer would look like what it showed before. A query
    // that finds nothing makes it show something else first.
    void empty_the_list() {
        if (!set_work_search(list_, "#" + QUuid::createUuid().toString(QUuid::Id128).left(12))) return;
        const QStringList shown = before_;
        visit_.poll(15s, 0.25s, [&] {
            const auto now = ignoring_errors([&] { return std::optional(signature_of(list_.visible_works())); });
            if (now) before_ = *now;
            return before_ != shown;
        });
    }

    // One pass. Nothing is decided on a list that has not been read twice alike.
    Outcome look() {
        box_value_ = search_input_value(list_);
        if (!retyped_ && elapsed() >= 1.5s && !(confirmed() && changed_)) {
            retyped_ = true;
            set_work_search_with_element(list_, query_);
            return std::nullopt;
        }
        read_results();
        // Until the list changes it shows what it showed before the query, and a row parked out of sight may still
        // hold the text of a work that it no longer stands for.
        if (!confirmed() || !changed_ || agreeing_reads_ == 0) return std::nullopt;

        if (indistinguishable_works(record_, candidates_) > 1) {
            if (agreeing_reads_ < 2) return std::nullopt;
            return SearchOutcome{Kind::Unsafe,
                                 "搜索结果中存在多个标题和发布时间相同、无法以链接区分的作品，为避免误删已转人工复核"};
        }
        const std::vector<int> matches = matching_work_indices(record_, candidates_);
        // One card that shows another link than the record's is another work.
        if (matches.empty() || (matches.size() == 1 && links_differ(record_, candidates_[matches[0]])))
            return look_further();
        if (matches.size() == 1) {
            const auto card = list_.card_at(matches[0]);
            if (card) return SearchOutcome{Kind::Matched, "可见标题、发布时间和风险字段已匹配", card};
        } else if (agreeing_reads_ >= 2) {
            return SearchOutcome{Kind::Unsafe,
                                 "搜索结果中存在多个标题、发布时间和风险字段完全相同的作品，为避免误删已转人工复核"};
        }
        return std::nullopt;
    }

    void read_results() {
        candidates_ = list_.visible_works();
        const QStringList signature = signature_of(candidates_);
        changed_ = changed_ || signature != before_;
        if (signature == stable_) {
            ++agreeing_reads_;
        } else {
            stable_ = signature;
            agreeing_reads_ = 0;
            extend();
        }
        loading_ = list_.work_list_state().loading;
    }

    Outcome look_further() {
        if (focus_unlabelled_candidate()) return std::nullopt;
        const bool says_empty = work_search_no_result(list_);
        if (!says_empty && scroll_on()) return std::nullopt;

        const bool at_end = changed_ && stagnant_scrolls_ >= SCROLLS_THAT_PROVE_THE_END && !loading_;
        if (agreeing_reads_ < 2 || elapsed() < 3s || !(says_empty || at_end)) return std::nullopt;
        return SearchOutcome{
            Kind::NotFound,
            fmt("作品搜索未找到可见标题“{}”、发布时间“{}”且风险字段一致的作品；已下拉检查 {} 屏结果，翻页 {} 次",
                query_, minute_, screens_ + 1, pages_)};
    }

    // The page draws a risk label only once its card is in view.
    bool focus_unlabelled_candidate() {
        for (const int index : matching_work_identity_indices(record_, candidates_)) {
            if (links_differ(record_, candidates_[index])) continue;
            const QString identity = fmt("{}|{}", index, candidates_[index].work_key);
            if (focused_.contains(identity)) continue;
            focused_.insert(identity);
            if (!list_.focus_work_card(index)) return false;
            ++screens_;
            note_movement(0.55s);
            visit_.log("已找到标题和发布时间一致的候选，正在滚动到该作品并复核风险字段");
            return true;
        }
        return false;
    }

    // True while there may be more to see.
    bool scroll_on() {
        if (elapsed() < 1s || elapsed() - last_scroll_ < 0.45s) return false;
        last_scroll_ = elapsed();
        if (list_.advance_work_list_scroll()) {
            if (++screens_ == 1 || screens_ % 10 == 0) {
                visit_.log(fmt("同标题搜索结果尚未命中目标，已向下检查 {} 屏；继续按发布时间和风险字段逐条核对",
                               screens_ + 1));
            }
            note_movement(0.55s);
            return true;
        }
        if (++stagnant_scrolls_ >= 2 && turn_page()) return true;
        if (stagnant_scrolls_ >= SCROLLS_THAT_PROVE_THE_END && !loading_) return false;
        next_pause_ = 1s;
        return true;
    }

    bool turn_page() {
        if (elapsed() - last_page_turn_ < 0.8s) return false;
        last_page_turn_ = elapsed();
        if (list_.load_more()) {
            visit_.log(fmt("当前搜索结果未命中目标，已检查 {} 条候选，正在加载更多结果继续核对", candidates_.size()));
        } else if (list_.click_next_work_page()) {
            ++pages_;
            visit_.log(fmt("当前搜索结果未命中目标，已检查 {} 条候选，正在进入下一页继续核对", candidates_.size()));
        } else {
            return false;
        }
        list_.wait_work_list_changed(work_keys_of(candidates_));
        note_movement(0.35s);
        return true;
    }

    void note_movement(Seconds settle) {
        stagnant_scrolls_ = agreeing_reads_ = 0;
        stable_.reset();
        next_pause_ = settle;
        extend();
    }

    SearchOutcome give_up() const {
        if (visit_.stopped()) return {Kind::Stopped, "收到停止请求"};
        if (!confirmed()) {
            return {Kind::SearchError, fmt("作品搜索框未接受关键词；计划输入 {} 字，页面实际保留 {} 字",
                                           text_length(query_), text_length(box_value_))};
        }
        if (!changed_) return {Kind::SearchError, "作品搜索未触发结果刷新；已分别尝试页面事件和真实输入操作"};
        return {
            Kind::SearchError,
            fmt("作品搜索结果等待超时；可见候选 {} 条，加载状态={}；未找到标题“{}”、发布时间“{}”且风险字段一致的目标作品；已下拉 {} 次，翻页 {} 次",
                candidates_.size(), loading_ ? "是" : "否", query_, minute_, screens_, pages_)};
    }

    const ManagePage& list_;
    const Visit& visit_;
    const ViolationRecord& record_;
    const QString query_;
    const QString minute_;

    // Times count from `start_`.
    Seconds soft_limit_;
    const Seconds hard_limit_;
    const Seconds extension_;
    Seconds start_{};
    Seconds next_pause_{};
    Seconds last_scroll_{};
    Seconds last_page_turn_{};

    QString box_value_;
    bool retyped_ = false;
    QStringList before_;
    bool changed_ = false;
    std::vector<Work> candidates_;
    std::optional<QStringList> stable_;
    int agreeing_reads_ = 0;
    bool loading_ = false;

    QSet<QString> focused_;
    int stagnant_scrolls_ = 0;
    int screens_ = 0;
    int pages_ = 0;
};

}  // namespace

SearchOutcome search_work_card(const ManagePage& list, const ViolationRecord& record, Seconds limit) {
    return WorkSearch(list, record, limit).run();
}

}  // namespace vantelo::violation
