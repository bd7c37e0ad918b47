#include "publishing/run/cookie_backup.h"

#include "publishing/accounts/cookie_secret.h"

namespace vantelo::publishing {
namespace {

Json with_sorted_keys(const Json& cookies) {
    return Json(nlohmann::json(cookies));
}

bool holds(const QString& backup, const Json& sorted_cookies) {
    try {
        return with_sorted_keys(unprotect_cookies(backup)) == sorted_cookies;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

void CookieBackup::queue_cookie_backup_refresh() {
    try {
        Json cookies = run_.session.cookies();
        if (cookies.empty())
            return run_.log("作品发布记录已完成，但当前页面未返回可保存的登录 Cookie；保留原有加密备份");
        hand_to_writer(std::move(cookies));
    } catch (const std::exception& error) {
        run_.log("作品发布记录已完成，但未能读取最新的登录 Cookie：{}；不影响本次发布结果", error_message(error));
    }
}

void CookieBackup::wait_for_cookie_backup_updates(Seconds limit) const {
    if (writer_.valid() && writer_.wait_for(limit) != std::future_status::ready) {
        run_.log("登录 Cookie 的后台保存仍在收尾；已使用内存快照，关闭浏览器不会丢失本次读取结果");
    }
}

void CookieBackup::hand_to_writer(Json cookies) {
    const std::lock_guard lock(mutex_);
    newest_ = std::move(cookies);
    if (writing_) return run_.log("发布记录已完成；最新的登录 Cookie 已合并到当前后台保存任务");

    run_.log("发布记录已完成，正在后台保存最新的登录 Cookie");
    writer_ = std::async(std::launch::async, [this] {
        while (const auto snapshot = take_newest()) save_cookie_backup_snapshot(*snapshot);
    });
    writing_ = true;
}

std::optional<Json> CookieBackup::take_newest() {
    const std::lock_guard lock(mutex_);
    writing_ = newest_.has_value();
    return std::exchange(newest_, std::nullopt);
}

void CookieBackup::save_cookie_backup_snapshot(const Json& cookies) const {
    try {
        const Json sorted = with_sorted_keys(cookies);
        if (holds(run_.store.account().cookie_secret, sorted)) return run_.log("发布成功后的登录 Cookie 备份已是最新");
        const QString secret = protect_cookies(sorted);
        run_.store.upsert_account([&](Account& account) { account.cookie_secret = secret; });
        run_.log("最新的登录 Cookie 已在后台加密保存");
    } catch (const std::exception& error) {
        run_.log("作品发布记录已完成，但后台保存登录 Cookie 失败：{}；不影响本次发布结果", error_message(error));
    }
}

}  // namespace vantelo::publishing
