#include "standin/creator_centre/content_routes.h"

#include <thread>

namespace vantelo::test {

void add_content_routes(CreatorCentre& centre) {
    centre.add_page("/creator-micro/content/manage", "content");
    centre.add_page("/creator-micro/data-center/operation", "data_centre");

    // With the page switch "listed_after_delete" a deleted work goes on being listed as it was, also on later loads,
    // and a second deletion of it fails. A work whose `extra` holds `refused` is never deleted; one with `slow_ms` is
    // deleted and answered that many milliseconds late.
    const auto delete_work = [&centre](const CreatorAccount& account, const httplib::Request& request, auto& response) {
        const Json work = parse_json(request.body);
        const auto listed = std::ranges::find(account.works, to_text(work["id"]), &CreatorWork::id);
        const Json extra = listed == account.works.end() ? Json::object() : listed->extra;
        const bool refused = is_truthy(member(account.page, "refuse_deletions")) || is_truthy(member(extra, "refused"));
        const bool lingers = is_truthy(member(account.page, "listed_after_delete"));
        std::this_thread::sleep_for(std::chrono::milliseconds(to_int(member(extra, "slow_ms"))));
        bool deleted_now = false;
        if (!refused) {
            centre.change(account.nickname, [&](CreatorAccount& changed) {
                for (auto listed = changed.works.begin(); listed != changed.works.end(); ++listed) {
                    if (listed->id != to_text(work["id"]) || is_truthy(member(listed->extra, "deleted"))) continue;
                    deleted_now = true;
                    if (!lingers) {
                        changed.works.erase(listed);
                    } else {
                        listed->extra["deleted"] = true;
                    }
                    break;
                }
            });
            if (deleted_now) centre.record("deletion", account.nickname, work);
        }
        reply_json(response, {{"deleted", deleted_now}});
    };
    centre.routes().Post("/standin/delete", centre.logged_in(delete_work));
}

}  // namespace vantelo::test
