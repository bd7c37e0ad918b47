#include "standin/creator_centre/content_routes.h"

namespace vantelo::test {

void add_content_routes(CreatorCentre& centre) {
    centre.add_page("/creator-micro/content/manage", "content");
    centre.add_page("/creator-micro/data-center/operation", "data_centre");

    const auto delete_work = [&centre](const CreatorAccount& account, const httplib::Request& request, auto& response) {
        const Json work = parse_json(request.body);
        const bool refused = is_truthy(member(account.page, "refuse_deletions"));
        if (!refused) {
            centre.change(account.nickname, [&](CreatorAccount& changed) {
                std::erase_if(changed.works,
                              [&](const CreatorWork& listed) { return listed.id == to_text(work["id"]); });
            });
            centre.record("deletion", account.nickname, work);
        }
        reply_json(response, {{"deleted", !refused}});
    };
    centre.routes().Post("/standin/delete", centre.logged_in(delete_work));
}

}  // namespace vantelo::test
