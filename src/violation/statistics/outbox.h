// The durable queue of statistics events, in "statistics_outbox.db". Only a delivery removes an event.
#pragma once

#include "net/http_client.h"
#include "store/config/member_store.h"
#include "store/records/database.h"

namespace vantelo::violation {

// Complete, switched on, and with an address to which the token may travel.
bool binding_is_ready(const StatisticsSyncConfig& binding);
// HTTPS, or HTTP on this machine.
bool is_secure_address(const QString& url);

struct FlushResult {
    int sent = 0;
    int processed = 0;
};

// Any thread may queue; one thread at a time may flush.
class StatisticsOutbox {
public:
    StatisticsOutbox(const QString& path, const MemberStore& members, net::HttpClient http, const Clock& clock);

    // False when the key is queued already. Throws ValueError without a key or a member, and for a payload that holds
    // a key such as "cookie" or "proxy".
    bool enqueue(const QString& endpoint, const Json& payload, const QString& idempotency_key,
                 const QString& source_member_id = {});
    int pending_count() const;

    // Tries the events that are due, oldest first; those that fail wait longer each time. Throws StoppedError on a
    // stop.
    FlushResult flush_once(const StopToken& stop = {}, int limit = 25);
    // Returns how many were sent.
    int flush_until_idle(const StopToken& stop = {});

private:
    struct Row;
    struct Postponement;

    void prepare(SqlSession& sql) const;
    // Nothing when the service accepted it.
    std::optional<Postponement> deliver(const Row& row, const StopToken& stop) const;

    const MemberStore& members_;
    net::HttpClient http_;
    const Clock& clock_;
    Database database_;
};

}  // namespace vantelo::violation
