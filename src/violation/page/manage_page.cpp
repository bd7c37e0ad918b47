#include "violation/page/manage_page.h"

#include "base/text.h"
#include "store/rules/page_analysis.h"
#include "store/rules/publish_errors.h"
#include "violation/rules/work_identity.h"

namespace vantelo::violation {
namespace {

constexpr const char* MANAGE_PATH = "/creator-micro/content/manage";
constexpr const char* CARD_CLASS = "video-card-content";
const QStringList LIST_TEXTS = {"暂无作品", "全部作品", "作品管理"};

}  // namespace

QSet<QString> work_keys_of(const std::vector<Work>& works) {
    QSet<QString> keys;
    for (const Work& work : works) keys.insert(work.work_key);
    return keys;
}

void ManagePage::open_manage_page() const {
    page_.navigate(visit_.creator_base_url + MANAGE_PATH, {.limit = 20s});
    wait_manage_page_ready();
}

void ManagePage::restore() const {
    open_manage_page();
    reset_work_list_scroll();
    visit_.pause(0.6s);
}

void ManagePage::wait_manage_page_ready() const {
    int good_reads = 0;
    std::exception_ptr last_failure;
    const bool ready = visit_.poll(30s, 0.8s, [&] {
        try {
            good_reads = looks_ready() ? good_reads + 1 : 0;
        } catch (const Error& error) {
            if (!is_transient_page_error(error)) throw;
            good_reads = 0;
            last_failure = std::current_exception();
        }
        return good_reads == 2;
    });
    if (ready || visit_.stopped()) return;
    if (last_failure) std::rethrow_exception(last_failure);
    throw TimeoutError(visit_.account.name + " 的作品管理页加载超时");
}

bool ManagePage::looks_ready() const {
    const bool loaded = page_.ready_state() != "loading";
    const bool has_cards = page_.find(browser::Locator::class_prefix(CARD_CLASS), 1s).has_value();
    QString text = page_.body_text();
    // A caption such as "扫码登录教程" does not make this a login page.
    for (const Work& work : visible_works()) text.remove(work.work_title);
    if (creator_login_required(page_.url(), text)) {
        if (visit_.account.status == ACCOUNT_STATUS_WAITING)
            throw CreatorLoginRequired("账号尚未登录，请先在账号中心扫码登录");
        throw CreatorLoginRequired("账号登录已失效，请在账号中心重新扫码登录");
    }
    return loaded && (has_cards || contains_any(text, LIST_TEXTS));
}

std::vector<Work> ManagePage::visible_works() const {
    const Json payloads = page_.run(page_script("cards"));
    std::vector<Work> works;
    QHash<QString, int> seen;
    for (const Json& payload : as_array(payloads)) {
        Work& work = works.emplace_back(payload_metadata(payload, visit_.account.name));
        work.work_key = twin_work_key(work.work_key, ++seen[work.work_key]);
    }
    return works;
}

std::optional<browser::Element> ManagePage::card_at(int index) const {
    const auto found = page_.find_by_script(page_script("card_at"), Json::array({index}));
    return found.empty() ? std::nullopt : std::optional(found[0]);
}

Work ManagePage::read_card(const browser::Element& card) const {
    return payload_metadata(card.run(page_script("card")), visit_.account.name);
}

WorkListState ManagePage::work_list_state() const {
    const Json state = page_.run(page_script("list_state"));
    return {is_truthy(member(state, "loading")), to_int(member(state, "total"))};
}

QString ManagePage::scroll_work_list() const {
    return to_text(page_.run(page_script("scroll_to_end")));
}

bool ManagePage::advance_work_list_scroll() const {
    return is_truthy(page_.run(page_script("scroll_one_screen")));
}

bool ManagePage::focus_work_card(int index) const {
    return ignoring_errors([&] {
        const auto card = card_at(index);
        if (card) card->scroll_into_view();
        return card.has_value();
    });
}

bool ManagePage::click_next_work_page() const {
    return ignoring_errors([&] { return is_truthy(page_.run(page_script("next_page"))); });
}

bool ManagePage::load_more() const {
    return ignoring_errors([&] {
        const auto control = page_.find_by_script(page_script("load_more"));
        if (control.empty()) return false;
        control[0].native_click(1s);
        return true;
    });
}

void ManagePage::reset_work_list_scroll() const {
    ignoring_errors([&] { page_.run(page_script("scroll_to_start")); });
}

bool ManagePage::wait_work_list_changed(const QSet<QString>& keys) const {
    const Deadline stopwatch(visit_.clock, FOREVER);
    // A spinner earns the list more time, up to a point.
    for (Seconds limit = 15s; stopwatch.elapsed() < limit && !visit_.stopped(); visit_.pause(0.25s)) {
        try {
            const QSet<QString> shown = work_keys_of(visible_works());
            if (!shown.isEmpty() && shown != keys) return true;
            if (work_list_state().loading) limit = std::clamp<Seconds>(stopwatch.elapsed() + 4s, limit, 30s);
        } catch (const Error& error) {
            if (!is_transient_page_error(error)) return false;
        }
    }
    return false;
}

}  // namespace vantelo::violation
