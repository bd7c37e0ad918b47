// An account of the stand-in creator centre: its works, and the switches that make the site misbehave for it.
#pragma once

#include <QDateTime>

#include "base/json.h"
#include "base/random.h"

namespace vantelo::test {

enum class SiteBlocker { None, LoginLost, DailyLimit, Sms, NetworkError, UploadFailure, Validation };
// What the site says; empty for None.
QString site_blocker_text(SiteBlocker blocker);

struct CreatorWork {
    QString title;
    QDateTime published_at;
    QString status = "已发布";
    bool pinned = false;
    QString id = random_hex_id();
    // Reaches the page's scripts as it is.
    Json extra = Json::object();
};

struct CreatorAccount {
    QString nickname;
    QString douyin_id = "dy_10001";
    int followers = 321;
    // The newest first.
    std::vector<CreatorWork> works = {};

    // Shown once the media is uploaded.
    SiteBlocker blocker_before_click = SiteBlocker::None;
    // Shown in answer to the click, which then makes no work unless `listed_despite_blocker`.
    SiteBlocker blocker_after_click = SiteBlocker::None;
    bool listed_despite_blocker = false;
    // The click seems to succeed, but makes no work.
    bool silent_rejection = false;
    // The click does not lead on to the works list.
    bool stays_on_page = false;
    // Every page shows the SMS dialog. The Sms blocker turns it on.
    bool verification_pending = false;
    // Switches of the pages' scripts, which name them at their top.
    Json page = Json::object();

    // The value of the login cookie.
    QString session = random_hex_id();
    // Of logins that have ended: the pages still know whose they were.
    std::vector<QString> ended_sessions = {};

    // What the pages' scripts see as SITE.
    Json to_json() const;
    // Everything above, to start again where the site left off.
    Json to_state() const;
    static CreatorAccount from_state(const Json& state);
};

}  // namespace vantelo::test
