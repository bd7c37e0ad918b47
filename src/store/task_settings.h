// The publish settings of one task, as the wizard collects them and the batch record, the job and the run carry them.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "base/json.h"
#include "store/captions/caption_assignment.h"
#include "store/poi_item.h"
#include "store/rules/media.h"

namespace vantelo {

enum class SourceType { Local, Cloud };
enum class MediaType { Video, Image };

// The choices that more than one layer acts on. A choice is stored as the text that the operator saw.
inline const QString PUBLISH_MODE_NOW = "立即发布";
inline const QString PUBLISH_MODE_TIMED = "定时发布";
inline const QString PUBLISH_MODE_MONITORED = "监控发布";
inline const QString ACCOUNT_MODE_SEQUENTIAL = "顺序发布";
inline const QString ACCOUNT_MODE_ROTATING = "间隔发布";
inline const QString CONTENT_MODE_CUSTOM_IMAGES = "自定义图文";
inline const QString CONTENT_MODE_RANDOM_IMAGES = "随机图文";

// One video of the cloud-editing service, and the row that publishes it.
struct CloudItem {
    QString task_id;
    QString task_name;
    int detail_index = 0;
    QString remote_url;
    QString cache_path;
    QString display_name;
    std::optional<int> row_index;

    Json to_json() const;
    static CloudItem from_json(const Json& json);
    bool operator==(const CloudItem&) const = default;
};

// The AI form as it stood when the wizard finished.
struct AiCopywritingForm {
    QString theme;
    QString audience;
    QString tone = "自然真诚";
    int length = 100;
    int topic_count = 3;
    int count = 0;
    QString required_words;
    QString forbidden_words;
    QString custom_prompt;
    bool by_filename = false;
    // Nothing: every configured provider.
    std::optional<QStringList> model_providers;

    Json to_json() const;
    static AiCopywritingForm from_json(const Json& json);
    bool operator==(const AiCopywritingForm&) const = default;
};

// Each field is the key of the same name, and starts as what a missing key means.
struct TaskSettings {
    SourceType source_type = SourceType::Local;
    MediaType media_type = MediaType::Video;
    QString content_mode = "视频";
    // By account name.
    QMap<QString, QString> image_account_folders;
    QString random_image_count = "3-5";
    QString horizontal_cover;
    QString vertical_cover;
    QString cover_strategy = COVER_STRATEGY_DIRECT;
    QString music_mode = "不添加音乐";
    QStringList music_names;

    QString caption;
    QString topic;
    QString copywriting_mode = "手动统一";
    QString copywriting_strategy = CAPTION_STRATEGY_CYCLE;
    CaptionPool copywriting_items;
    AiCopywritingForm ai_copywriting;

    QString mount = "不挂载";
    QString mount_value;
    std::vector<PoiItem> selected_pois;
    QString position_mode = "无";
    QString position_scope = "无";
    QString store_promotion = "不设置（保持页面默认）";
    QString merchandise_smart_recommend = "不设置（保持页面默认）";
    QString merchandise_suppliers;
    QString smart_recommend = "开启智能推荐";
    QString groupbuy_title;
    QString groupbuy_brand_scope = "仅推荐同品牌商品";

    QString account_publish_mode = ACCOUNT_MODE_SEQUENTIAL;
    // Posts of one account before the next takes its turn.
    int switch_count = 1;
    QString publish_mode = PUBLISH_MODE_NOW;
    // Posts per day at each hour.
    std::array<int, 24> timed_hour_counts{};
    // "YYYY-MM-DD"; empty when none is stored.
    QString timed_start_date;
    // Per account; 0 means no limit.
    int daily_count = 0;
    // Seconds between two posts, as typed.
    QString interval = "30-50";
    bool delete_after_publish = false;
    bool collection_enabled = false;
    QString collection_name;
    QString declaration = "无需添加自主声明";

    QString source_folder;
    std::vector<CloudItem> cloud_items;
    QStringList cloud_task_ids;

    // Keys that this version does not know; they are written back.
    Json extra = Json::object();

    bool timed() const { return publish_mode == PUBLISH_MODE_TIMED; }

    Json to_json() const;
    static TaskSettings from_json(const Json& json);
    bool operator==(const TaskSettings&) const = default;
};

}  // namespace vantelo
