// The content-management page: a list of cards that loads lazily, recycles its rows and may be paged.
#pragma once

#include <QSet>

#include "violation/page/visit.h"
#include "violation/rules/work.h"

namespace vantelo::violation {

struct WorkListState {
    bool loading = false;
    // The number of works that the page advertises; 0 when it names none.
    int total = 0;
};

QSet<QString> work_keys_of(const std::vector<Work>& works);

class ManagePage {
public:
    ManagePage(browser::Page page, const Visit& visit) : page_(std::move(page)), visit_(visit) {}

    const browser::Page& page() const { return page_; }
    const Visit& visit() const { return visit_; }

    // Throws CreatorLoginRequired, or TimeoutError when the list never shows.
    void open_manage_page() const;
    // Opens it afresh, without the query or dialog that an earlier step may have left.
    void restore() const;

    // The cards that are drawn now, in page order.
    std::vector<Work> visible_works() const;
    std::optional<browser::Element> card_at(int index) const;
    // What this very element shows now: the list may have given it to another work.
    Work read_card(const browser::Element& card) const;
    WorkListState work_list_state() const;

    // Returns a text that repeats once the list has stopped growing.
    QString scroll_work_list() const;
    // These three are false when nothing moved.
    bool advance_work_list_scroll() const;
    bool focus_work_card(int index) const;
    bool click_next_work_page() const;
    // Presses the list's "加载更多", where it has one.
    bool load_more() const;
    void reset_work_list_scroll() const;

    // True as soon as cards show whose keys are not `keys`.
    bool wait_work_list_changed(const QSet<QString>& keys) const;

private:
    void wait_manage_page_ready() const;
    bool looks_ready() const;

    browser::Page page_;
    const Visit& visit_;
};

}  // namespace vantelo::violation
