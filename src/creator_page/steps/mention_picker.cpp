#include "creator_page/steps/mention_picker.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/mention_text.h"

namespace vantelo::creator_page {
namespace {

const QString CANDIDATE_ATTRIBUTE = "data-tamor-mention-candidate";
// For a picker whose rows the marking script does not recognise.
const Locator FALLBACK_LISTS[] = {Locator::role("option"), Locator::css("[class*=mention] [class*=item]"),
                                  Locator::css("[class*=suggest] [class*=item]"),
                                  Locator::css("[class*=at] [class*=item]")};
constexpr Seconds SEARCH_LIMIT = 20s;
// A list that comes late, or in parts, must show the same rows for this long before any of them is clicked.
constexpr Seconds SETTLED_FOR = 0.4s;
// A nickname that looks like the Douyin id asked for: the account with that id may still be on its way.
constexpr Seconds NICKNAME_SETTLED_FOR = 2s;
constexpr int QUERY_ATTEMPTS = 3;

std::optional<MentionCommitState> mention_editor_commit_state(const LiveEditor& editor, const QString& name) {
    static const auto PROBE = page_script("scripts/mention_state.js");
    Json state;
    if (!succeeds([&] { state = editor.now().run(PROBE, name); })) return std::nullopt;
    return MentionCommitState{to_int(member(state, "semanticCount")), to_int(member(state, "mentionLineCount")),
                              to_int(member(state, "mentionTextCount")),
                              is_truthy(member(state, "literalQueryVisible")), to_texts(member(state, "tokenNames"))};
}

struct RowMarks {
    QStringList own;
    QStringList others;
};

RowMarks row_marks(const Element& row) {
    static const auto READ = page_script("scripts/attribute_values.js");
    Json marks;
    succeeds([&] { marks = row.run(READ); });
    return {to_texts(member(marks, "own")), to_texts(member(marks, "others"))};
}

void insert_friend_query_at_editor_end(const StepContext& step, const LiveEditor& editor, const QString& name) {
    // Key by key, the page would search for every prefix of the name.
    const bool inserted = succeeds([&] {
        editor.now().caret_to_end();
        step.page.keyboard().insert_text('@' + name);
    });
    if (!inserted) editor.now().type('@' + name);
}

// The page may have rebuilt the editor between finding it and the insertion, and then the query went nowhere.
void insert_friend_query(const StepContext& step, const LiveEditor& editor, const QString& name,
                         const MentionCommitState& baseline) {
    for (int attempt = 1; attempt <= QUERY_ATTEMPTS; ++attempt) {
        insert_friend_query_at_editor_end(step, editor, name);
        const auto state = mention_editor_commit_state(editor, name);
        if (!state || state->literal_query_visible || mention_commit_is_new(baseline, *state, name)) return;
        step.log_error(fmt("@{} 没有留在作品描述编辑框中（第 {} 次），正在向当前编辑框重新输入", name, attempt));
        step.pause(0.2s);
    }
}

class CandidateSearch {
public:
    CandidateSearch(const StepContext& step, const LiveEditor& editor, QString name, MentionCommitState baseline)
        : step_(step), editor_(editor), name_(std::move(name)), baseline_(std::move(baseline)) {}

    std::optional<PostRecord::Mention> select_friend_mention_candidate() {
        while (!deadline_.expired()) {
            if (converted_by_page() || pick_candidate()) return resolved_;
            step_.pause(0.2s);
        }
        log_picker_diagnostic();
        return std::nullopt;
    }

private:
    struct Candidate {
        Element row;
        QString shown_name;
        QString id;
        // What the row and the other rows carry besides their text, read before the click, which may take them away.
        RowMarks marks = {};
    };

    bool converted_by_page() {
        const auto state = mention_editor_commit_state(editor_, name_);
        if (!state || !mention_commit_is_new(baseline_, *state, name_)) return false;
        step_.log(fmt("抖音已将 @{} 转换为蓝色账号标记，确认选择成功", name_));
        resolved_ = PostRecord::Mention{name_, new_token_name(*state), {}};
        return true;
    }

    // The token that the page added, as far as the names tell.
    QString new_token_name(const MentionCommitState& state) const {
        for (const QString& token : state.token_names) {
            if (state.token_names.count(token) > baseline_.token_names.count(token)) return token;
        }
        return name_;
    }

    // The rows must agree between reads, so that an exact id that comes later still wins over a nickname.
    bool picker_settled(const Json& picker) {
        const QString rows = to_text(member(picker, "signature"));
        if (rows != settled_rows_) {
            settled_rows_ = rows;
            settled_since_ = step_.clock().monotonic();
            return false;
        }
        static const auto DOUYIN_ID = regex("^[A-Za-z0-9_-]+$");
        const bool nickname_only = to_int(member(picker, "bestScore")) == 800 && name_.contains(DOUYIN_ID);
        return !rows.isEmpty() &&
               step_.clock().monotonic() - settled_since_ >= (nickname_only ? NICKNAME_SETTLED_FOR : SETTLED_FOR);
    }

    bool pick_candidate() {
        if (!picker_settled(mark_exact_mention_candidate())) return false;
        const auto exact = exact_candidate();
        if (exact && clicks_on(*exact) >= 2) return resolved_as(*exact, wait_for_mention_commit(*exact, 0.5s, 1s));
        return (exact && pick_exact(*exact)) || pick_from_fallback_lists();
    }

    // Marks the best exact row, and tells what the picker shows.
    Json mark_exact_mention_candidate() const {
        static const auto MARK = page_script("scripts/mark_mention_candidate.js");
        Json picker;
        succeeds([&] { picker = step_.page.run(MARK, name_, marker_); });
        return picker;
    }

    std::optional<Candidate> exact_candidate() {
        const Json picker = mark_exact_mention_candidate();
        // The list changed since it was found settled.
        if (to_text(member(picker, "signature")) != settled_rows_) return std::nullopt;
        if (!is_truthy(member(picker, "exactVisible"))) return std::nullopt;
        const auto row = last_visible(step_.page, Locator::attribute(CANDIDATE_ATTRIBUTE, marker_), 0.5s);
        if (!row) return std::nullopt;
        QString shown_name = element_attr(*row, "data-tamor-mention-name");
        if (shown_name.isEmpty()) shown_name = mention_candidate_display_name(name_, element_text(*row));
        return Candidate{*row, shown_name, element_attr(*row, "data-tamor-mention-id"), row_marks(*row)};
    }

    bool pick_exact(const Candidate& candidate) {
        step_.log(fmt("已找到抖音@好友精确候选：{}{}，正在确认蓝色账号标记", candidate.shown_name,
                      candidate.id.isEmpty() ? QString() : fmt("（抖音号 {}）", candidate.id)));
        if (!try_real_click(candidate.row)) return false;
        if (resolved_as(candidate, proven_after_click(candidate))) return true;
        step_.log("精确候选已点击，但蓝色账号标记仍在加载，继续等待并重新核对");
        return false;
    }

    bool pick_from_fallback_lists() {
        for (const Locator& list : FALLBACK_LISTS) {
            std::vector<std::pair<int, Candidate>> scored;
            for (const Element& row : visible_matches(step_.page, list, 0.3s)) {
                const QString text = element_text(row);
                if (const int score = mention_candidate_score(name_, text)) {
                    scored.push_back({score, {row, mention_candidate_display_name(name_, text), {}, row_marks(row)}});
                }
            }
            // An exact id wins over a nickname, wherever the list shows it.
            std::ranges::stable_sort(scored, std::greater{}, &std::pair<int, Candidate>::first);
            for (const auto& [score, candidate] : scored) {
                if (clicks_on(candidate) == 0 && try_real_click(candidate.row) &&
                    resolved_as(candidate, proven_after_click(candidate))) {
                    return true;
                }
            }
        }
        return false;
    }

    int& clicks_on(const Candidate& candidate) {
        return clicks_[{fold_case(candidate.shown_name), fold_case(first_non_empty({candidate.id, name_}))}];
    }

    bool proven_after_click(const Candidate& candidate) {
        ++clicks_on(candidate);
        return wait_for_mention_commit(candidate, 1s, 8s);
    }

    // The account that the proven token stands for.
    bool resolved_as(const Candidate& candidate, bool proven) {
        if (proven) {
            resolved_ = PostRecord::Mention{name_, candidate.shown_name, candidate.id, candidate.marks.own,
                                            candidate.marks.others};
        }
        return proven;
    }

    // A token from an earlier mention of the same account proves nothing, so there must be one more than before.
    bool wait_for_mention_commit(const Candidate& candidate, Seconds at_least, Seconds at_most) const {
        const QString expected = candidate.shown_name.toLower();
        bool proven = false;
        step_.poll(std::clamp(deadline_.remaining(), at_least, at_most), 0.15s, [&] {
            const auto state = mention_editor_commit_state(editor_, name_);
            proven = state && state->token_names.count(expected) > baseline_.token_names.count(expected);
            return proven || !state;
        });
        return proven;
    }

    void log_picker_diagnostic() const {
        const Json picker = mark_exact_mention_candidate();
        if (is_truthy(member(picker, "exactVisible"))) {
            step_.log(fmt("抖音候选中已显示目标账号 {}，但页面结构未能完成精确候选确认", name_));
        } else if (is_truthy(member(picker, "candidateCount"))) {
            step_.log(fmt("抖音@候选列表已弹出，但没有抖音号或昵称完全等于 {} 的候选", name_));
        } else {
            step_.log(fmt("输入完整 @{} 后抖音页面未弹出可识别的账号候选", name_));
        }
    }

    const StepContext& step_;
    const LiveEditor& editor_;
    const QString name_;
    const MentionCommitState baseline_;
    QString settled_rows_;
    Seconds settled_since_{};
    std::optional<PostRecord::Mention> resolved_;
    const QString marker_ = "tamor-mention-" + random_hex_id();
    const Deadline deadline_ = step_.deadline(SEARCH_LIMIT);
    std::map<std::pair<QString, QString>, int> clicks_;
};

}  // namespace

std::optional<PostRecord::Mention> add_friend_mention(const StepContext& step, const LiveEditor& editor,
                                                      const QString& name) {
    const auto baseline = mention_editor_commit_state(editor, {});
    // Without a baseline, every earlier token would look new.
    if (!baseline) throw browser::BrowserError("无法读取作品描述编辑框的内容");
    insert_friend_query(step, editor, name, *baseline);
    return CandidateSearch(step, editor, name, *baseline).select_friend_mention_candidate();
}

}  // namespace vantelo::creator_page
