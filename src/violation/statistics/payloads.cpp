#include "violation/statistics/payloads.h"

#include <cmath>

#include "base/path.h"
#include "base/text.h"
#include "platform/digest.h"

namespace vantelo::violation {
namespace {

QString short_digest(const QStringList& parts) {
    return platform::sha256_hex(parts.join('|').toUtf8()).left(32);
}

Json visibility_of(const QString& raw_status) {
    if (contains_any(raw_status, {"私密", "仅自己可见", "限制自己可见"})) return "private";
    if (contains_any(raw_status, {"违规", "审核不通过", "禁止播放", "减少推荐", "流量受限"})) return "restricted";
    return contains_any(raw_status, {"公开", "已发布"}) ? Json("public") : Json();
}

}  // namespace

QString local_iso(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const int minutes = local.offsetFromUtc() / 60;
    return local.toString("yyyy-MM-dd'T'HH:mm:ss") +
           QString::asprintf("%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::abs(minutes) % 60);
}

Json text_or_null(const QString& text) {
    return text.isEmpty() ? Json() : Json(text);
}

Json normalize_platform_time(const QString& text) {
    static const auto SEPARATOR = regex("[年月./]");
    const QString dashed = collapse_whitespace(text).replace(SEPARATOR, "-").remove("日");
    for (const QDateTime& time :
         {QDateTime::fromString(dashed, "yyyy-M-d H:m"), QDateTime::fromString(dashed, "yyyy-M-d"),
          QDateTime::fromString(trim(text), Qt::ISODate)}) {
        if (time.isValid()) return local_iso(time);
    }
    return nullptr;
}

Json parse_display_count(const QString& text) {
    static const auto COUNT = regex(R"(^(\d+(?:\.\d+)?)\s*([万w]?)$)");
    const auto match = COUNT.match(trim(text).toLower().remove(','));
    const auto number = to_number(match.captured(1));
    return number ? Json(std::llrint(*number * (match.captured(2).isEmpty() ? 1 : 10000))) : Json();
}

QString stable_account_uid(const QString& member_id, const Account& account) {
    return "acc_" + short_digest({first_non_empty({trim(member_id), "anonymous"}),
                                  first_non_empty(
                                      {trim(account.douyin_id), file_name(account.profile_dir), trim(account.name)})});
}

QString work_id_from_metadata(const QString& work_url, const QString& work_key) {
    static const auto IN_PATH = regex(R"(/video/(\d+))");
    static const auto IN_QUERY = regex(R"([?&](?:modal_id|aweme_id)=(\d+))");
    return first_non_empty({IN_PATH.match(work_url).captured(1), IN_QUERY.match(work_url).captured(1), trim(work_key)});
}

Json account_snapshot(const QString& account_uid, const Account& account, int visible_work_count,
                      const QString& captured_at) {
    return {{"account_uid", account_uid},
            {"douyin_id", text_or_null(account.douyin_id)},
            {"display_name", account.name},
            {"group_names", account.groups.isEmpty() ? QStringList{account.group} : account.groups},
            {"login_status", "logged_in"},
            {"follower_count", parse_display_count(account.followers)},
            {"following_count", nullptr},
            {"total_favorited", nullptr},
            {"work_count_visible", visible_work_count},
            {"captured_at", captured_at}};
}

Json work_snapshot(const QString& account_uid, const Work& work, const QString& captured_at) {
    return {{"account_uid", account_uid},
            {"work_id", work_id_from_metadata(work.work_url, work.work_key)},
            {"title", work.work_title},
            {"publish_time", normalize_platform_time(work.publish_time)},
            {"visibility", visibility_of(work.raw_status)},
            {"is_pinned", work.is_pinned},
            {"cover_url", text_or_null(work.cover_url)},
            {"work_url", text_or_null(work.work_url)},
            {"play_count", parse_display_count(work.counters[0])},
            {"like_count", parse_display_count(work.counters[1])},
            {"comment_count", parse_display_count(work.counters[2])},
            {"share_count", parse_display_count(work.counters[3])},
            {"collect_count", parse_display_count(work.counters[4])},
            {"first_seen_at", captured_at},
            {"captured_at", captured_at}};
}

Json finding_item(const QString& account_uid, const ViolationRecord& finding, const QString& detected_at) {
    const QString work_id = work_id_from_metadata(finding.work_url, finding.work_key);
    return {{"finding_id", "finding_" + short_digest({account_uid, work_id, finding.risk_type})},
            {"account_uid", account_uid},
            {"work_id", work_id},
            {"violation_type", finding.risk_type},
            {"violation_status", "detected"},
            {"reason_text", text_or_null(finding.reason)},
            {"detected_at", detected_at},
            {"action_status", first_non_empty({finding.handling_status, "pending"})},
            {"action_result", text_or_null(finding.action_result)},
            {"handled_at", nullptr}};
}

}  // namespace vantelo::violation
