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

Json CreatorAccount::to_json() const {
    Json listed = Json::array();
    for (const CreatorWork& work : works) {
        listed.push_back({{"id", work.id},
                          {"title", work.title},
                          {"date", work.published_at.toString("yyyy年MM月dd日 HH:mm")},
                          {"status", work.status},
                          {"pinned", work.pinned},
                          {"extra", work.extra}});
    }
    return {{"nickname", nickname},
            {"douyin_id", douyin_id},
            {"followers", followers},
            {"works", listed},
            {"verification", verification_pending ? site_blocker_text(SiteBlocker::Sms) : ""},
            {"options", page}};
}

}  // namespace vantelo::test
