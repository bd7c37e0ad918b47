#include "base/text.h"
#include "platform/digest.h"
#include "standin/creator_centre/routes.h"

namespace vantelo::test {
namespace {

// Lets the blocker take effect on the account, and tells the page what to show.
Json raise(SiteBlocker blocker, CreatorAccount& account) {
    if (blocker == SiteBlocker::Sms) account.verification_pending = true;
    if (blocker == SiteBlocker::LoginLost) account.session = random_hex_id();
    return {{"blocker", site_blocker_text(blocker)}, {"verification", blocker == SiteBlocker::Sms}};
}

void receive_file(CreatorCentre& centre, const httplib::Request& request, httplib::Response& response,
                  const httplib::ContentReader& read) {
    platform::Digest digest;
    size_t size = 0;
    const bool complete = read([&](const char* data, size_t length) {
        digest.add(data, length);
        size += length;
        return true;
    });
    const auto account = centre.account_of(request);
    if (!account || !complete) return reply_json(response, Json::object(), 401);
    const Json file = {{"name", request.get_param_value("name")}, {"size", size}, {"sha256", digest.finish()}};
    Json details = file;
    details["kind"] = request.get_param_value("kind");
    centre.record("upload", account->nickname, details);
    reply_json(response, file);
}

Json check_before_click(CreatorCentre& centre, const QString& nickname) {
    Json answer;
    centre.change(nickname, [&](CreatorAccount& account) { answer = raise(account.blocker_before_click, account); });
    return answer;
}

Json publish(CreatorCentre& centre, const QString& nickname, const Json& form) {
    Json answer;
    bool listed = false;
    centre.change(nickname, [&](CreatorAccount& account) {
        const SiteBlocker blocker = account.verification_pending ? SiteBlocker::Sms : account.blocker_after_click;
        answer = raise(blocker, account);
        // The page switch refuses_post: the server turns the post down, with this reason.
        const QString refusal = to_text(member(account.page, "refuses_post"));
        if (blocker == SiteBlocker::None && !refusal.isEmpty()) {
            answer["refused"] = refusal;
            answer["leave"] = false;
            return;
        }
        answer["leave"] = blocker == SiteBlocker::None && !account.stays_on_page;
        listed = blocker == SiteBlocker::None ? !account.silent_rejection : account.listed_despite_blocker;
        if (!listed) return;
        const QString title = first_non_empty({collapse_whitespace(to_text(member(form, "text"))), "无作品描述"});
        account.works.insert(account.works.begin(), {title, centre.clock().now(), "审核中"});
    });
    centre.record("publish_click", nickname, {{"form", form}, {"listed", listed}});
    return answer;
}

}  // namespace

void add_publish_routes(CreatorCentre& centre) {
    centre.add_page("/creator-micro/content/(upload|post/video|post/image)", "upload");
    auto& routes = centre.routes();
    routes.Post("/standin/upload",
                [&centre](const httplib::Request& request, httplib::Response& response,
                          const httplib::ContentReader& read) { receive_file(centre, request, response, read); });
    routes.Post("/standin/check", centre.logged_in([&centre](const auto& account, const auto&, auto& response) {
        reply_json(response, check_before_click(centre, account.nickname));
    }));
    routes.Post("/standin/publish",
                centre.logged_in([&centre](const auto& account, const auto& request, auto& response) {
                    reply_json(response, publish(centre, account.nickname, parse_json(request.body)));
                }));
}

}  // namespace vantelo::test
