#include "standin/creator_centre/routes.h"

namespace vantelo::test {

void add_account_routes(CreatorCentre& centre) {
    centre.add_page("/creator-micro/home", "home", true);
    centre.add_page("/creator-micro/content/manage", "manage");

    // Page switch user_info_fails: the endpoint answers with a server error.
    const auto user_info = [&centre](const CreatorAccount& account, const auto& request, auto& response) {
        centre.record(
            "user_info", account.nickname,
            {{"user_agent", request.get_header_value("User-Agent")}, {"referer", request.get_header_value("Referer")}});
        if (to_bool(member(account.page, "user_info_fails"), false))
            return reply_json(response, {{"status_code", 500}}, 500);
        reply_json(response, {{"douyin_user_verify_info",
                               {{"nick_name", account.nickname},
                                {"douyin_unique_id", account.douyin_id},
                                {"follower_count", account.followers}}}});
    };
    const auto verification = [](const CreatorAccount& account, const auto&, auto& response) {
        reply_json(response, {{"pending", account.verification_pending}});
    };
    const auto action = [&centre](const CreatorAccount& account, const httplib::Request& request, auto& response) {
        centre.record("action", account.nickname, parse_json(request.body));
        reply_json(response, Json::object());
    };
    centre.routes().Get("/aweme/v1/creator/user/info/", centre.logged_in(user_info));
    centre.routes().Post("/standin/verification", centre.logged_in(verification));
    centre.routes().Post("/standin/action", centre.logged_in(action));
}

}  // namespace vantelo::test
