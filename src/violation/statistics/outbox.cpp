#include "violation/statistics/outbox.h"

#include <QUrl>

#include "base/text.h"

namespace vantelo::violation {

struct StatisticsOutbox::Row {
    qint64 id;
    QString owner;
    QString endpoint;
    QString key;
    QString payload;
    qint64 attempts;
};

struct StatisticsOutbox::Postponement {
    Seconds delay;
    QString error;
    bool counts_as_attempt = true;
};

namespace {

constexpr int MAX_BATCHES = 1000;
const QStringList FORBIDDEN_PAYLOAD_KEYS = {"port",          "proxy",         "token",         "cookie",
                                            "password",      "proxy_id",      "profile_dir",   "token_secret",
                                            "cookie_secret", "local_storage", "proxy_password"};
const QStringList TOKEN_CODES = {"TOKEN_EXPIRED", "TOKEN_INVALID", "TOKEN_MISSING", "TOKEN_REVOKED"};

constexpr const char* SCHEMA = R"(
    CREATE TABLE IF NOT EXISTS statistics_outbox (
        id INTEGER PRIMARY KEY AUTOINCREMENT, source_member_id TEXT NOT NULL DEFAULT '', endpoint TEXT NOT NULL,
        idempotency_key TEXT NOT NULL UNIQUE, payload_json TEXT NOT NULL, created_at REAL NOT NULL,
        attempt_count INTEGER NOT NULL DEFAULT 0, next_attempt_at REAL NOT NULL DEFAULT 0,
        last_error TEXT NOT NULL DEFAULT '');
    CREATE INDEX IF NOT EXISTS idx_statistics_outbox_due ON statistics_outbox (next_attempt_at, id);
)";

void assert_safe_payload(const Json& value, const QString& path) {
    if (!value.is_structured()) return;
    for (const auto& entry : value.items()) {
        const QString key = QString::fromStdString(entry.key());
        const QString place = fmt(value.is_array() ? "{}[{}]" : "{}.{}", path, key);
        if (FORBIDDEN_PAYLOAD_KEYS.contains(trim(key).toLower())) throw ValueError("统计数据包含禁止字段：" + place);
        assert_safe_payload(entry.value(), place);
    }
}

Seconds back_off(qint64 earlier_attempts) {
    return std::min<Seconds>(6h, 30s * (1 << std::clamp<qint64>(earlier_attempts, 0, 10)));
}

}  // namespace

bool is_secure_address(const QString& url) {
    const QString scheme = QUrl(url).scheme();
    return scheme == "https" || (scheme == "http" && net::is_loopback_url(url));
}

bool binding_is_ready(const StatisticsSyncConfig& binding) {
    return binding.enabled && is_secure_address(binding.base_url) && !binding.installation_id.isEmpty() &&
           !binding.member_binding_id.isEmpty() && !binding.token.isEmpty();
}

StatisticsOutbox::StatisticsOutbox(const QString& path, const MemberStore& members, net::HttpClient http,
                                   const Clock& clock)
    : members_(members),
      http_(std::move(http)),
      clock_(clock),
      database_(
          path, [this](SqlSession& sql) { prepare(sql); }, clock, 15s) {}

void StatisticsOutbox::prepare(SqlSession& sql) const {
    sql.run_script(SCHEMA);
    sql.add_column_if_missing("statistics_outbox", "source_member_id", "TEXT NOT NULL DEFAULT ''");

    // Events from before that column belong to the member who was bound then.
    const QString member = members_.member_auth().user_id;
    const StatisticsSyncConfig binding = members_.statistics_sync_config(false, member);
    if (member.isEmpty() || binding.base_url.isEmpty() ||
        (binding.data_identity_id.isEmpty() && binding.member_binding_id.isEmpty()))
        return;
    sql.execute("UPDATE statistics_outbox SET source_member_id = ? WHERE source_member_id = ''", member);
}

bool StatisticsOutbox::enqueue(const QString& endpoint, const Json& payload, const QString& idempotency_key,
                               const QString& source_member_id) {
    static const auto LEADING_SLASHES = regex("^/*");
    const QString key = trim(idempotency_key);
    const QString owner = first_non_empty({trim(source_member_id), members_.member_auth().user_id});
    if (key.isEmpty()) throw ValueError("统计事件缺少幂等键");
    if (owner.isEmpty()) throw ValueError("统计事件缺少 www 会员身份");
    assert_safe_payload(payload, "payload");
    return database_.write([&](SqlSession& sql) {
        return sql.execute(
                   "INSERT OR IGNORE INTO statistics_outbox (source_member_id, endpoint, idempotency_key, payload_json, created_at) VALUES (?, ?, ?, ?, ?)",
                   owner, '/' + trim(endpoint).remove(LEADING_SLASHES), key, QString(dump_json(payload)),
                   clock_.epoch()) > 0;
    });
}

int StatisticsOutbox::pending_count() const {
    return static_cast<int>(
        database_.read([](SqlSession& sql) { return sql.select_integer("SELECT COUNT(*) FROM statistics_outbox"); }));
}

FlushResult StatisticsOutbox::flush_once(const StopToken& stop, int limit) {
    const auto row_of = [](const SqlRow& row) {
        return Row{row.integer("id"),           trim(row.text("source_member_id")), row.text("endpoint"),
                   row.text("idempotency_key"), row.text("payload_json"),           row.integer("attempt_count")};
    };
    const std::vector<Row> due = database_.read([&](SqlSession& sql) {
        return sql.select(row_of, "SELECT * FROM statistics_outbox WHERE next_attempt_at <= ? ORDER BY id LIMIT ?",
                          clock_.epoch(), std::max(limit, 1));
    });

    FlushResult result;
    for (const Row& row : due) {
        stop.throw_if_stopped();
        const auto later = deliver(row, stop);
        database_.write([&](SqlSession& sql) {
            if (!later) return sql.execute("DELETE FROM statistics_outbox WHERE id = ?", row.id);
            return sql.execute(
                "UPDATE statistics_outbox SET attempt_count = attempt_count + ?, next_attempt_at = ?, last_error = ? WHERE id = ?",
                later->counts_as_attempt, clock_.epoch() + later->delay.count(), first_chars(later->error, 200),
                row.id);
        });
        result.sent += !later;
        ++result.processed;
    }
    return result;
}

int StatisticsOutbox::flush_until_idle(const StopToken& stop) {
    int sent = 0;
    for (int batch = 0; batch < MAX_BATCHES; ++batch) {
        const FlushResult result = flush_once(stop);
        if (result.processed == 0) break;
        sent += result.sent;
    }
    return sent;
}

std::optional<StatisticsOutbox::Postponement> StatisticsOutbox::deliver(const Row& row, const StopToken& stop) const {
    const StatisticsSyncConfig binding = members_.statistics_sync_config(true, row.owner);
    if (row.owner.isEmpty() || !binding_is_ready(binding)) return Postponement{60s, "UNBOUND_MEMBER", false};
    try {
        Json body = as_object(parse_json(row.payload.toUtf8()));
        body["installation_id"] = binding.installation_id;
        body["member_binding_id"] = binding.member_binding_id;
        const net::HttpResponse response = http_.send({.method = "POST",
                                                       .url = trim_right(binding.base_url, "/") + row.endpoint,
                                                       .headers = {{"Authorization", "Bearer " + binding.token},
                                                                   {"Idempotency-Key", row.key},
                                                                   {"Accept", "application/json"}},
                                                       .json = std::make_optional(std::move(body)),
                                                       .connect_limit = 3s,
                                                       .idle_limit = 8s,
                                                       .follow_redirect = [](const QString&) { return false; },
                                                       .stop = stop});
        if (response.ok()) return std::nullopt;

        const QString code = trim(to_text(member(try_parse_json(response.body).value_or(Json()), "code")));
        if (TOKEN_CODES.contains(code)) return Postponement{5min, code};
        const bool refused = response.status == 400 || response.status == 401 || response.status == 403;
        return Postponement{refused ? 1h : back_off(row.attempts),
                            first_non_empty({code, fmt("HTTP {}", response.status)})};
    } catch (const Error& error) {
        stop.throw_if_stopped();
        return Postponement{back_off(row.attempts), error_kind(error)};
    }
}

}  // namespace vantelo::violation
