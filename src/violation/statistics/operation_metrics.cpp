#include "violation/statistics/operation_metrics.h"

#include <cmath>

#include "base/text.h"
#include "violation/statistics/payloads.h"

namespace vantelo::violation {
namespace {

enum class Section { Overview, Works };
enum class Unit { Count, Rate, Duration };

struct Figure {
    const char* field;
    Section section;
    const char* label;
    Unit unit;
};

constexpr Figure FIGURES[] = {
    {"overview_play_count", Section::Overview, "播放量", Unit::Count},
    {"overview_engagement_rate", Section::Overview, "互动率", Unit::Rate},
    {"overview_completion_rate", Section::Overview, "完播率", Unit::Rate},
    {"overview_work_count", Section::Overview, "作品数", Unit::Count},
    {"overview_follower_net_gain", Section::Overview, "粉丝净增", Unit::Count},
    {"work_post_count", Section::Works, "投稿量", Unit::Count},
    {"work_play_count", Section::Works, "总播放量", Unit::Count},
    {"work_like_count", Section::Works, "总点赞量", Unit::Count},
    {"work_share_count", Section::Works, "总分享量", Unit::Count},
    {"work_comment_count", Section::Works, "总评论量", Unit::Count},
    {"five_second_completion_rate", Section::Works, "5秒完播率", Unit::Rate},
    {"two_second_bounce_rate", Section::Works, "2秒跳出率", Unit::Rate},
    {"cover_click_rate", Section::Works, "封面点击率", Unit::Rate},
    {"average_play_duration_seconds", Section::Works, "平均播放时长", Unit::Duration},
};

Json metric(const QString& section, const Figure& figure) {
    const auto match =
        regex(figure.label + QString(R"(\s*[:：]?\s*([+-]?\d[\d,]*(?:\.\d+)?)\s*([万亿%sS秒]?))")).match(section);
    const auto number = to_number(match.captured(1).remove(','));
    const QString unit = match.captured(2).toLower();
    if (!number) return nullptr;
    if (figure.unit == Unit::Count) return std::llrint(*number * (unit == "万" ? 1e4 : unit == "亿" ? 1e8 : 1));
    const bool fits = figure.unit == Unit::Rate ? unit == "%" : unit == "s" || unit == "秒";
    return fits ? Json(*number) : Json();
}

}  // namespace

Json parse_operation_page(const QString& page_text, const QString& period_type, const QString& account_uid,
                          const QDateTime& now) {
    static const auto PERIOD = regex(fmt(R"(统计周期\s*[:：]?\s*({})\s*至\s*({}))",
                                         R"(20\d{2}[-/.]\d{1,2}[-/.]\d{1,2})", R"(20\d{2}[-/.]\d{1,2}[-/.]\d{1,2})"));
    const int split = page_text.indexOf("作品数据");
    const QString overview = page_text.left(split);
    const QString works = page_text.mid(std::max(split, 0));

    const auto period = PERIOD.match(works.contains(PERIOD) ? works : page_text);
    const auto date = [&](int group) {
        return text_or_null(period.captured(group).replace('/', '-').replace('.', '-'));
    };
    Json record = {
        {"account_uid", account_uid}, {"period_type", period_type}, {"period_start", date(1)}, {"period_end", date(2)}};

    bool found_any = false;
    for (const Figure& figure : FIGURES) {
        const Json& value = record[figure.field] =
            metric(figure.section == Section::Overview ? overview : works, figure);
        found_any = found_any || !value.is_null();
    }
    if (!found_any) throw MetricsParseError("抖音数据中心页面未读取到运营统计字段");
    record["captured_at"] = local_iso(now);
    return record;
}

Json metrics_signature(Json record) {
    for (const char* key : {"period_start", "period_end", "captured_at"}) record.erase(key);
    return record;
}

}  // namespace vantelo::violation
