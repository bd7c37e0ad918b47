#include "standin/creator_centre/creator_account.h"

namespace vantelo::test {

QString site_blocker_text(SiteBlocker blocker) {
    constexpr const char* TEXTS[] = {"",
                                     "登录已过期，请扫码登录",
                                     "抱歉，今天投稿次数已达到上限，请明天再试",
                                     "为保障账号安全，请先完成短信验证",
                                     "网络异常，请稍后重试",
                                     "上传失败，请重新选择文件",
                                     "操作频繁，请稍后再试"};
    return TEXTS[static_cast<int>(blocker)];
}

namespace {

// The pages show a work's date as the site writes it, the state keeps it to the millisecond.
Json listed_works(const std::vector<CreatorWork>& works, const char* date_key, const QString& date_format) {
    Json listed = Json::array();
    for (const CreatorWork& work : works) {
        listed.push_back({{"id", work.id},
                          {"title", work.title},
                          {date_key, work.published_at.toString(date_format)},
                          {"status", work.status},
                          {"pinned", work.pinned},
                          {"extra", work.extra}});
    }
    return listed;
}

const QString STATE_DATE_FORMAT = "yyyy-MM-ddTHH:mm:ss.zzz";

}  // namespace

Json CreatorAccount::to_json() const {
    return {{"nickname", nickname},
            {"douyin_id", douyin_id},
            {"followers", followers},
            {"works", listed_works(works, "date", "yyyy年MM月dd日 HH:mm")},
            {"verification", verification_pending ? site_blocker_text(SiteBlocker::Sms) : ""},
            {"options", page}};
}

Json CreatorAccount::to_state() const {
    return {{"nickname", nickname},
            {"douyin_id", douyin_id},
            {"followers", followers},
            {"works", listed_works(works, "published_at", STATE_DATE_FORMAT)},
            {"blocker_before_click", static_cast<int>(blocker_before_click)},
            {"blocker_after_click", static_cast<int>(blocker_after_click)},
            {"listed_despite_blocker", listed_despite_blocker},
            {"silent_rejection", silent_rejection},
            {"stays_on_page", stays_on_page},
            {"verification_pending", verification_pending},
            {"page", page},
            {"session", session},
            {"ended_sessions", QStringList(ended_sessions.begin(), ended_sessions.end())}};
}

CreatorAccount CreatorAccount::from_state(const Json& state) {
    const auto blocker = [&](const char* key) {
        return static_cast<SiteBlocker>(
            std::clamp(to_int(member(state, key)), 0, static_cast<int>(SiteBlocker::Validation)));
    };
    CreatorAccount account{.nickname = to_text(member(state, "nickname")),
                           .douyin_id = to_text(member(state, "douyin_id")),
                           .followers = to_int(member(state, "followers")),
                           .blocker_before_click = blocker("blocker_before_click"),
                           .blocker_after_click = blocker("blocker_after_click"),
                           .listed_despite_blocker = to_bool(member(state, "listed_despite_blocker"), false),
                           .silent_rejection = to_bool(member(state, "silent_rejection"), false),
                           .stays_on_page = to_bool(member(state, "stays_on_page"), false),
                           .verification_pending = to_bool(member(state, "verification_pending"), false),
                           .session = to_text(member(state, "session"))};
    if (member(state, "page").is_object()) account.page = member(state, "page");
    for (const QString& ended : to_texts(member(state, "ended_sessions"))) account.ended_sessions.push_back(ended);
    for (const Json& work : as_array(member(state, "works"))) {
        account.works.push_back(
            {.title = to_text(member(work, "title")),
             .published_at = QDateTime::fromString(to_text(member(work, "published_at")), STATE_DATE_FORMAT),
             .status = to_text(member(work, "status")),
             .pinned = to_bool(member(work, "pinned"), false),
             .id = to_text(member(work, "id")),
             .extra = member(work, "extra").is_object() ? member(work, "extra") : Json::object()});
    }
    return account;
}

}  // namespace vantelo::test
