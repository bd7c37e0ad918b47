#include "publishing/run/works_list.h"

#include <QSet>

#include "creator_page/steps/mention_text.h"
#include "store/rules/publish_errors.h"
#include "store/rules/work_title.h"

namespace vantelo::publishing {
namespace {

const QString WORKS_LIST_PATH = "/creator-micro/content/manage";
const QStringList EMPTY_LIST_TEXTS = {"暂无作品", "还没有发布过作品", "暂未发布作品"};
// The page also says that it is empty while its list is loading.
constexpr Seconds EMPTY_LIST_PATIENCE = 8s;
constexpr Seconds POLL_SPACING = 1s;

WorksSnapshot first_work(const WorksPage& page) {
    const QString label =
        first_non_empty({creator_latest_work_marker(page.card), creator_latest_work_marker(page.full_body)});
    QStringList parts = {label, page.link, page.image};
    parts.removeAll({});
    return {parts.join('|'), label};
}

}  // namespace

WorksCheck WorksList::verify_recent_creator_work(const CurrentRow& row, Seconds limit) const {
    WorksCheck check;
    QSet<QString> told_of;
    for (const Deadline deadline(run_.clock, limit); !deadline.expired() && !stop_.stop_requested();) {
        const auto snapshot = try_snapshot(std::clamp<Seconds>(deadline.remaining(), 8s, 20s),
                                           [&](const WorksSnapshot& work) { return confirms(work, row); });
        if (snapshot && is_recent(*snapshot, row)) {
            check = {shows_row(*snapshot, row), *snapshot};
            if (check.confirmed) break;
            // Another row's post, fresh enough to pass for this one: one that a worker or window ended since could
            // not say that it was confirmed.
            if (!told_of.contains(snapshot->marker)) {
                told_of.insert(snapshot->marker);
                run_.log("作品列表最新作品“{}”不是第 {} 条的文案，不能证明本条已提交", listed_title(snapshot->label),
                         row.number());
            }
        } else if (snapshot) {
            check = {false, *snapshot};
        }
        run_.clock.sleep(std::min<Seconds>(snapshot ? 4s : 3s, deadline.remaining()), stop_);
    }
    return check;
}

std::optional<WorksSnapshot> WorksList::find_once(const CurrentRow& row, Seconds limit) const {
    const auto confirming = [&](const WorksSnapshot& work) { return confirms(work, row); };
    const auto snapshot = try_snapshot(limit, confirming);
    if (!snapshot || !confirming(*snapshot)) return std::nullopt;
    return snapshot;
}

bool WorksList::is_row_work(const QString& label, const CurrentRow& row) const {
    const WorksSnapshot work{label, label};
    return !listed_title(work.label).isEmpty() && confirms(work, row);
}

bool WorksList::is_recent(const WorksSnapshot& snapshot, const CurrentRow& row) const {
    return creator_snapshot_is_recent(snapshot, run_.on_site_clock(row.attempt_started_at), previous_marker_);
}

bool WorksList::confirms(const WorksSnapshot& snapshot, const CurrentRow& row) const {
    return is_recent(snapshot, row) && shows_row(snapshot, row);
}

bool WorksList::shows_row(const WorksSnapshot& snapshot, const CurrentRow& row) {
    const QString caption = row.task.text(TaskColumn::Caption);
    return listed_title_fits_post(listed_title(snapshot.label), caption,
                                  creator_page::typed_description(caption, row.task.text(TaskColumn::Topic)),
                                  row.media());
}

std::optional<WorksSnapshot> WorksList::try_snapshot(Seconds limit, const WorkWanted& wanted) const {
    try {
        return load_creator_work_snapshot(limit, wanted);
    } catch (const CreatorLoginRequired&) {
        throw;
    } catch (const BrowserConnectionLost&) {
        throw;
    } catch (const Error& error) {
        if (!stop_.stop_requested()) run_.log("发布结果核验暂未完成：{}", error.message());
        return std::nullopt;
    }
}

WorksSnapshot WorksList::load_creator_work_snapshot(Seconds limit, const WorkWanted& wanted) const {
    run_.session.navigate(run_.endpoints.creator_base_url + WORKS_LIST_PATH, stop_);
    const Deadline deadline(run_.clock, limit);
    std::optional<Deadline> empty_for;
    // The first look waits, within the second before the next one would be due, for the list to be drawn and hold
    // still.
    for (Seconds settle = POLL_SPACING;; settle = 0s) {
        const Deadline next_look(run_.clock, POLL_SPACING);
        const auto page = read_list(settle);
        if (page) {
            if (WorksSnapshot snapshot = first_work(*page); !snapshot.marker.isEmpty()) {
                if (settle == 0s || (wanted && wanted(snapshot))) return snapshot;
                return looked_again(std::move(snapshot), next_look);
            }
            if (!contains_any(page->text.body, EMPTY_LIST_TEXTS)) {
                empty_for.reset();
            } else if (!empty_for) {
                empty_for.emplace(run_.clock, EMPTY_LIST_PATIENCE);
            } else if (empty_for->expired()) {
                return {EMPTY_WORKS_MARKER, "暂无作品"};
            }
        }
        if (deadline.expired() || !run_.clock.sleep(page ? POLL_SPACING : Seconds(0.5), stop_)) {
            throw TimeoutError("创作者中心作品列表加载超时，无法核验发布结果。");
        }
    }
}

// A list that held still may yet be redrawn with the site's answer, as one drawn from an earlier answer is: a work
// read before the next look was due, which is not the one looked for, is read once more when that look is due.
WorksSnapshot WorksList::looked_again(WorksSnapshot early, const Deadline& next_look) const {
    if (next_look.expired() || !run_.clock.sleep(next_look.remaining(), stop_)) return early;
    const auto page = read_list(0s);
    if (!page) return early;
    WorksSnapshot again = first_work(*page);
    return again.marker.isEmpty() ? early : again;
}

std::optional<WorksPage> WorksList::read_list(Seconds settle) const {
    WorksPage page;
    try {
        page = run_.session.read_works(settle);
    } catch (const Error& error) {
        if (browser_connection_lost(error.message())) throw BrowserConnectionLost(error.message());
        return std::nullopt;
    }
    if (creator_login_required(page.text.url, page.text.body))
        throw CreatorLoginRequired("账号登录已失效，请重新扫码登录。");
    return page;
}

}  // namespace vantelo::publishing
