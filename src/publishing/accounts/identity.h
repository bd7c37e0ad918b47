// Who is logged in: read from the text of a page, or from the creator centre's user-info endpoint.
#pragma once

#include "base/json.h"
#include "publishing/accounts/account_context.h"

namespace vantelo::publishing {

// An empty text was not read.
struct AccountIdentity {
    QString nickname;
    QString douyin_id;
    QString followers;

    bool known() const { return !nickname.isEmpty(); }
    bool operator==(const AccountIdentity&) const = default;
};

// `dom_candidates` are the texts that stand near the Douyin id.
AccountIdentity extract_identity(const QString& body, const QStringList& dom_candidates = {});

// The tab that a request appears to come from; an empty field takes a default.
struct RequestOrigin {
    QString referer;
    QString user_agent;
};

// Asks through the account's proxy. Empty when the cookies are not accepted. Throws Error.
AccountIdentity cookie_identity_api(const AccountContext& context, const Account& account, const Json& cookies,
                                    const RequestOrigin& origin = {}, const StopToken& stop = {});

}  // namespace vantelo::publishing
