#include "violation/page/review_reader.h"

#include "base/text.h"
#include "violation/rules/risk.h"

namespace vantelo::violation {
namespace {

const QString DETAIL_ENTRY = "查看详情";
constexpr int MAX_SCROLLS = 50;

bool is_complete(const QString& notice) {
    return notice.contains("审核结果") && notice.contains("违规原因");
}

bool is_work_of(const ViolationRecord& finding, const Work& work) {
    return work.work_key == finding.work_key || (finding.work_url.isEmpty() && work.work_title == finding.work_title &&
                                                 work.publish_time == finding.publish_time);
}

// Scrolls the unfiltered list from its top until the card is drawn.
std::optional<browser::Element> find_card(const ManagePage& list, const ViolationRecord& finding) {
    list.reset_work_list_scroll();
    list.visit().pause(0.4s);
    QString last_position;
    for (int scrolls = 0, standstills = 0; scrolls < MAX_SCROLLS && standstills < 2 && !list.visit().stopped();
         ++scrolls) {
        const std::vector<Work> works = list.visible_works();
        const auto found = std::ranges::find_if(works, [&](const Work& work) { return is_work_of(finding, work); });
        if (found != works.end()) return list.card_at(static_cast<int>(found - works.begin()));

        const QString position = list.scroll_work_list();
        standstills = std::exchange(last_position, position) == position ? standstills + 1 : 0;
        list.visit().pause(0.8s);
    }
    return std::nullopt;
}

bool click_review_detail(const Visit& visit, const browser::Element& card) {
    const auto entry_of = [&] { return card.find_by_script(page_script("card_action"), Json::array({DETAIL_ENTRY})); };
    // The list redraws a row as it comes into view, on new elements inside it. Only what the operator could click
    // then is clicked.
    for (int attempt = 1;; ++attempt) {
        try {
            if (const auto entry = entry_of(); !entry.empty()) {
                entry[0].scroll_into_view();
            } else {
                return false;
            }
            visit.pause(0.3s);
            const auto entry = entry_of();
            if (entry.empty() || !is_truthy(entry[0].run(page_script("hit_in_place")))) return false;
            entry[0].native_click(1s);
            return true;
        } catch (const browser::NotClickableError&) {
            return false;
        } catch (const browser::StaleElementError&) {
            if (attempt == 3) throw;
        }
    }
}

QString review_dialog_text(const browser::Page& page) {
    if (const QString text = trim(to_text(page.run(page_script("review_text")))); !text.isEmpty()) return text;
    return ignoring_errors([&] {
        for (const browser::Frame& frame : page.frames()) {
            if (const QString text = trim(frame.body_text()); text.contains("作品审核通知") && is_complete(text))
                return text;
        }
        return QString();
    });
}

void close_review_dialog(const browser::Page& page) {
    ignoring_errors([&] {
        if (is_truthy(page.run(page_script("review_close"), false))) return;
        for (const browser::Frame& frame : page.frames()) {
            if (is_truthy(frame.run(page_script("review_close"), true))) return;
        }
    });
}

void read_notice(const ManagePage& list, ViolationRecord& finding) {
    const Visit& visit = list.visit();
    const auto card = find_card(list, finding);
    if (!card) return visit.log("没有重新定位到异常作品，暂时保留卡片状态说明");
    if (!click_review_detail(visit, *card)) return visit.log("异常作品没有可用的查看详情入口，暂时保留卡片状态说明");

    QString notice;
    visit.poll(8s, 0.4s, [&] { return is_complete(notice = review_dialog_text(list.page())); });
    if (notice.isEmpty()) visit.log("审核通知弹窗未在限定时间内加载，暂时保留卡片状态说明");
    finding.reason = extract_review_summary(notice, finding.reason);
    finding.raw_status = trim(finding.raw_status + '\n' + notice);
    close_review_dialog(list.page());
    visit.pause(0.35s);
}

void read_review_detail(const ManagePage& list, ViolationRecord& finding) {
    for (int attempt = 1;; ++attempt) {
        try {
            return read_notice(list, finding);
        } catch (const Error& error) {
            close_review_dialog(list.page());
            if (attempt == 2 || !is_transient_page_error(error)) {
                return list.visit().log("读取作品审核详情失败，保留卡片状态：" + error_sentence(error));
            }
        }
        list.visit().log("详情页发生自动刷新，正在重新加载后重试");
        list.open_manage_page();
    }
}

}  // namespace

void enrich_review_details(const ManagePage& list, std::vector<ViolationRecord>& findings) {
    for (size_t index = 0; index < findings.size() && !list.visit().stopped(); ++index) {
        if (!findings[index].raw_status.contains(DETAIL_ENTRY)) continue;
        list.visit().log(fmt("正在读取第 {}/{} 条异常作品的审核详情", index + 1, findings.size()));
        read_review_detail(list, findings[index]);
    }
}

}  // namespace vantelo::violation
