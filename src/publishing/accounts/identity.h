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

// A Douyin id as the platform writes it: ASCII letters, digits, "_" and ".". Full-width forms count as their ASCII
// ones, and zero-width and other format characters are dropped. Empty when the text is no such id.
QString douyin_id_from_text(const QString& text);
// The id that the text nodes after the "抖音号" label spell, for an id written over several elements; a badge or a
// button beside it ends it.
QString douyin_id_from_pieces(const QStringList& pieces);

// One account card of a page: an id line and what stands around it.
struct IdentityCard {
    // In page order, without the id and without the controls of the card.
    QStringList names;
    // The text nodes after the "抖音号" label.
    QStringList id_pieces;
    QString text;
    // The page shows it as the logged-in user's own: in its header's account area, or marked as the current one.
    bool own = false;
    // One of a list of accounts to choose from, such as a switch-account menu.
    bool choice = false;
};

AccountIdentity identity_of_card(const IdentityCard& card);

struct PageIdentity {
    AccountIdentity identity;
    // The page shows more than one account and does not say which is logged in.
    bool undecided = false;
};

// The logged-in user's own card decides: the one that the page marks as its own, else the only card there is.
PageIdentity identity_of_cards(const std::vector<IdentityCard>& cards);

// The tab that a request appears to come from; an empty field takes a default.
struct RequestOrigin {
    QString referer;
    QString user_agent;
};

// Asks through the account's proxy. Empty when the cookies are not accepted. Throws Error.
AccountIdentity cookie_identity_api(const AccountContext& context, const Account& account, const Json& cookies,
                                    const RequestOrigin& origin = {}, const StopToken& stop = {});

}  // namespace vantelo::publishing
