#include "creator_page/steps/submit.h"

#include <ranges>
#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/page_state.h"
#include "creator_page/steps/post_readback.h"
#include "creator_page/steps/video_upload.h"
#include "creator_page/steps/wait_progress.h"
#include "store/rules/work_marker.h"
#include "store/rules/work_title.h"

namespace vantelo::creator_page {
namespace {

const QString SUBMIT_STAGE = "提交发布";
// A card in one of these states is the page's own view of a post on its way, which the server may still refuse.
const QStringList POSTING_STATES = {"发布中", "上传中", "处理中", "转码中", "提交中", "排队中"};
const QStringList REFUSED_STATES = {"发布失败", "上传失败", "提交失败"};
// States that the server gives a work it holds.
const QStringList HELD_STATES = {"审核中", "已发布", "未通过", "仅自己可见", "好友可见", "私密"};
// A refusal may follow a first answer closely: a held state must stay for this long.
constexpr Seconds HELD_FOR = 2s;
// A works list may show older works first and this post's card a moment later.
constexpr Seconds CARD_PATIENCE = 5s;
const Locator WORKS_LIST_SIGNS[] = {Locator::class_prefix("card-head-"), Locator::text("导出数据")};

// The form's own button, the last of its action area; a "发布" of the header or of a menu elsewhere submits nothing.
std::optional<Element> enabled_publish_button(const StepContext& step) {
    const auto buttons = of_upload_form(visible_exact_text(step.page, "发布", 0.5s));
    for (const Element& button : buttons | std::views::reverse) {
        if (element_is_enabled(button)) return button;
    }
    return std::nullopt;
}

struct WorkCard {
    QString state;
    // What the card says after its state: the site's reason for a refusal.
    QString after;
    // "{date}|{title}" as the card shows them; empty without a date.
    QString label;
};

// The cards of the works list that show a state, in the list's order, pinned ones left out.
std::vector<WorkCard> listed_cards(const StepContext& step) {
    static const auto READ = page_script("scripts/new_work_state.js");
    Json read;
    if (!succeeds([&] { read = step.page.run(READ, Json(POSTING_STATES + REFUSED_STATES + HELD_STATES)); })) return {};
    std::vector<WorkCard> cards;
    for (const Json& card : as_array(read)) {
        cards.push_back({to_text(member(card, "state")), to_text(member(card, "after")),
                         creator_latest_work_marker(to_texts(member(card, "lines")).join('\n'))});
    }
    return cards;
}

// A card is this post's when it shows the post's description (or its file's name) as its title and a time that is not
// before the click. The list may show another post's card above it, or an older work with the same caption.
bool shows_post(const WorkCard& card, const PostRecord& post) {
    const QString title = listed_title(card.label);
    return !title.isEmpty() && listed_title_fits_post(title, post.caption, post.description, post.media_path) &&
           creator_snapshot_is_recent({card.label, card.label}, post.clicked_at);
}

std::optional<WorkCard> card_of_post(const StepContext& step) {
    for (const WorkCard& card : listed_cards(step)) {
        if (shows_post(card, *step.post)) return card;
    }
    return std::nullopt;
}

bool shows_works_list(const StepContext& step) {
    return std::ranges::any_of(WORKS_LIST_SIGNS,
                               [&](const Locator& sign) { return last_visible(step.page, sign, 0.3s).has_value(); });
}

// Answers whether this post's card shows it as held by the site for long enough; throws on a refusal. Nothing when the
// list shows no card of this post.
std::optional<bool> held_by_site(const StepContext& step, std::optional<Seconds>& held_since, QString& shown) {
    const auto card = card_of_post(step);
    if (!card) return std::nullopt;
    shown = card->state;
    if (REFUSED_STATES.contains(card->state)) {
        throw PostRefused(
            fmt("发布页校验失败：新作品显示“{}”：{}", card->state, first_non_empty({card->after, "页面没有给出原因"})),
            card->label);
    }
    if (POSTING_STATES.contains(card->state)) {
        held_since.reset();
        return false;
    }
    if (!held_since) held_since = step.clock().monotonic();
    return step.clock().monotonic() - *held_since >= HELD_FOR;
}

bool on_works_list(const PageState& state, bool signs) {
    return state.analysis.kind == PageKind::ManagePage || signs || state.analysis.url.contains("/content/manage");
}

void submit_publish_once(const StepContext& step, SubmitGuard& guard, const QString& media_path) {
    detect_publish_blocker(read_page(step));
    const auto button = step.poll(10s, 0.5s, [&] { return enabled_publish_button(step); });
    if (!button) throw StepFailure("发布提交失败：提交前复核通过，但 10 秒内没有可点击的“发布”按钮");

    step.check_stop();
    // The claim is never given back: a click that seems to fail may still have reached the page.
    if (!guard.claim_publish_click(media_path)) {
        throw StepFailure("发布提交已拦截：本账号会话中该素材已经点击过发布；为避免重复作品，本行不会再次提交");
    }
    // Noted while the button is held down: on disk before the release, which is what the page acts on. A click that
    // fails may have been half made, and counts as sent.
    bool noted = false;
    const auto note_sent = [&] {
        if (!std::exchange(noted, true)) guard.note_click_sent();
    };
    step.post->clicked_at = step.clock().epoch();
    try {
        real_click(*button, note_sent);
    } catch (const browser::BrowserError& error) {
        note_sent();
        throw StepFailure("发布提交失败：发布按钮点击失败：" + error.message());
    }
    note_sent();
    step.log("已点击发布一次，正在等待抖音返回提交结果");
    step.pause(1s);
    const PageState state = read_page(step);
    // A works list that the page shows at once may already carry the site's refusal, and its reason.
    if (on_works_list(state, shows_works_list(step))) {
        std::optional<Seconds> held_since;
        QString shown;
        held_by_site(step, held_since, shown);
    }
    detect_publish_blocker(state);
}

}  // namespace

void submit_video_publish(const StepContext& step, SubmitGuard& guard, const QString& media_path) {
    step.set_stage(SUBMIT_STAGE);
    verify_post_before_click(step);
    // A step made again names its own stage.
    step.set_stage(SUBMIT_STAGE);
    verify_video_before_submit(step, media_path);
    submit_publish_once(step, guard, media_path);
}

void submit_image_publish(const StepContext& step, SubmitGuard& guard, const QString& media_path) {
    step.set_stage(SUBMIT_STAGE);
    verify_post_before_click(step);
    step.set_stage(SUBMIT_STAGE);
    submit_publish_once(step, guard, media_path);
}

void wait_video_publish_completion(const StepContext& step, Seconds limit) {
    step.set_stage("发布结果确认");
    QString address;
    QString last_state;
    std::optional<Seconds> held_since;
    std::optional<Seconds> listed_since;
    const bool completed = step.poll(limit, 0.5s, [&] {
        const PageState state = read_page(step);
        address = state.analysis.url;
        const bool manage_page = state.analysis.kind == PageKind::ManagePage;
        const bool signs = shows_works_list(step);
        if (on_works_list(state, signs)) {
            if (const auto held = held_by_site(step, held_since, last_state)) {
                if (*held) {
                    step.log("发布提交后已进入作品管理页，新作品已由抖音接收");
                    return true;
                }
                detect_publish_blocker(state);
                return false;
            }
            // Without a card of this post the list proves nothing by itself; the account run reads it afresh.
            if (!listed_since) listed_since = step.clock().monotonic();
            if (step.clock().monotonic() - *listed_since < CARD_PATIENCE) {
                detect_publish_blocker(state);
                return false;
            }
        }
        if (manage_page) {
            step.log("发布提交后已进入作品管理页");
            return true;
        }
        detect_publish_blocker(state);
        return signs;
    });
    if (completed) return;
    if (POSTING_STATES.contains(last_state)) {
        throw StepFailure(fmt("发布结果核验失败：点击发布后 {} 秒新作品仍显示“{}”，抖音尚未确认接收，不会重复点击发布",
                              whole_seconds(limit), last_state));
    }
    throw StepFailure(fmt("发布结果核验失败：点击发布后 {} 秒仍未进入作品管理页，不会重复点击发布；当前页面：{}",
                          whole_seconds(limit), first_non_empty({address, "无法读取"})));
}

}  // namespace vantelo::creator_page
