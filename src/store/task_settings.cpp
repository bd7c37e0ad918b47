#include "store/task_settings.h"

#include "base/text.h"
#include "store/json_fields.h"
#include "store/names.h"
#include "store/rules/timing.h"

namespace vantelo {
namespace {

void cloud_item_fields(auto& item, auto field) {
    field("task_id", item.task_id);
    field("task_name", item.task_name);
    field("detail_index", item.detail_index);
    field("remote_url", item.remote_url);
    field("cache_path", item.cache_path);
    field("display_name", item.display_name);
    field("row_index", item.row_index);
}

void ai_form_fields(auto& form, auto field) {
    field("theme", form.theme);
    field("audience", form.audience);
    field("tone", form.tone);
    field("length", form.length);
    field("topic_count", form.topic_count);
    field("count", form.count);
    field("required_words", form.required_words);
    field("forbidden_words", form.forbidden_words);
    field("custom_prompt", form.custom_prompt);
    field("by_filename", form.by_filename);
    field("model_providers", form.model_providers);
}

// The fields after the source and the media type, which depend on others.
void settings_fields(auto& settings, auto field) {
    field("content_mode", settings.content_mode);
    field("image_account_folders", settings.image_account_folders);
    field("random_image_count", settings.random_image_count);
    field("horizontal_cover", settings.horizontal_cover);
    field("vertical_cover", settings.vertical_cover);
    field("cover_strategy", settings.cover_strategy);
    field("music_mode", settings.music_mode);
    field("music_names", settings.music_names);
    field("caption", settings.caption);
    field("topic", settings.topic);
    field("copywriting_mode", settings.copywriting_mode);
    field("copywriting_strategy", settings.copywriting_strategy);
    field("copywriting_items", settings.copywriting_items);
    field("ai_copywriting", settings.ai_copywriting);
    field("mount", settings.mount);
    field("mount_value", settings.mount_value);
    field("selected_pois", settings.selected_pois);
    field("position_mode", settings.position_mode);
    field("position_scope", settings.position_scope);
    field("store_promotion", settings.store_promotion);
    field("merchandise_smart_recommend", settings.merchandise_smart_recommend);
    field("merchandise_suppliers", settings.merchandise_suppliers);
    field("smart_recommend", settings.smart_recommend);
    field("groupbuy_title", settings.groupbuy_title);
    field("groupbuy_brand_scope", settings.groupbuy_brand_scope);
    field("account_publish_mode", settings.account_publish_mode);
    field("switch_count", settings.switch_count);
    field("publish_mode", settings.publish_mode);
    field("timed_hour_counts", settings.timed_hour_counts);
    field("timed_start_date", settings.timed_start_date);
    field("daily_count", settings.daily_count);
    field("interval", settings.interval);
    field("delete_after_publish", settings.delete_after_publish);
    field("collection_enabled", settings.collection_enabled);
    field("collection_name", settings.collection_name);
    field("declaration", settings.declaration);
    field("source_folder", settings.source_folder);
    field("cloud_items", settings.cloud_items);
    field("cloud_task_ids", settings.cloud_task_ids);
}

struct SettingsWriter : FieldWriter {
    using FieldWriter::operator();

    void operator()(const char* key, const QMap<QString, QString>& folders) const {
        Json& map = object[key] = Json::object();
        for (const QString& account : folders.keys()) map[account.toStdString()] = folders[account];
    }
    void operator()(const char* key, const CaptionPool& items) const {
        Json& list = object[key] = Json::array();
        for (const CaptionItem& item : items) list.push_back(item.to_dict());
    }
    void operator()(const char* key, const HourCounts& counts) const {
        Json& map = object[key] = Json::object();
        for (size_t hour = 0; hour < counts.size(); ++hour) {
            if (counts[hour] > 0) map[std::to_string(hour)] = counts[hour];
        }
    }
};

struct SettingsReader : FieldReader {
    using FieldReader::operator();

    void operator()(const char* key, QMap<QString, QString>& folders) const {
        for (const auto& [name, value] : as_object(member(object, key)).items()) {
            const QString account = QString::fromStdString(name);
            if (!trim(account).isEmpty() && !trim(to_text(value)).isEmpty()) folders[account] = to_text(value);
        }
    }
    void operator()(const char* key, CaptionPool& items) const {
        for (const Json& item : as_array(member(object, key))) {
            if (item.is_object()) items.push_back(CaptionItem::from_dict(item));
        }
    }
    void operator()(const char* key, HourCounts& counts) const {
        counts = normalize_timed_hour_counts(member(object, key));
    }
};

// Records from before the media type was stored tell it by their content mode.
MediaType media_type_of(const Json& json, const QString& content_mode) {
    const QString stored = trim(to_text(member(json, "media_type"))).toLower();
    const bool image_content = content_mode == CONTENT_MODE_CUSTOM_IMAGES || content_mode == CONTENT_MODE_RANDOM_IMAGES;
    return stored == "image" || (stored.isEmpty() && image_content) ? MediaType::Image : MediaType::Video;
}

QStringList cloud_task_ids_of(const TaskSettings& settings) {
    QStringList ids = trimmed_names(settings.cloud_task_ids);
    if (!ids.isEmpty()) return ids;
    for (const CloudItem& item : settings.cloud_items) ids.append(item.task_id);
    return distinct_names(ids);
}

}  // namespace

Json CloudItem::to_json() const {
    Json json;
    cloud_item_fields(*this, FieldWriter{json});
    return json;
}

CloudItem CloudItem::from_json(const Json& json) {
    CloudItem item;
    cloud_item_fields(item, FieldReader{json});
    return item;
}

Json AiCopywritingForm::to_json() const {
    Json json;
    ai_form_fields(*this, FieldWriter{json});
    return json;
}

AiCopywritingForm AiCopywritingForm::from_json(const Json& json) {
    AiCopywritingForm form;
    ai_form_fields(form, FieldReader{json});
    return form;
}

Json TaskSettings::to_json() const {
    const bool cloud = source_type == SourceType::Cloud;
    Json json = {{"source_type", cloud ? "cloud" : "local"},
                 {"source_label", cloud ? "云端剪辑素材" : "本地电脑素材"},
                 {"media_type", media_type == MediaType::Image ? "image" : "video"}};
    settings_fields(*this, SettingsWriter{{json}});
    json.update(extra);
    return json;
}

TaskSettings TaskSettings::from_json(const Json& json) {
    static const TaskSettings defaults;
    static const Json known = defaults.to_json();

    TaskSettings settings;
    settings_fields(settings, SettingsReader{{json}});
    if (to_text(member(json, "source_type")) == "cloud") settings.source_type = SourceType::Cloud;
    settings.media_type = media_type_of(json, settings.content_mode);
    settings.random_image_count = first_non_empty({settings.random_image_count, defaults.random_image_count});
    settings.switch_count = std::max(settings.switch_count, 1);
    settings.daily_count = normalize_daily_limit(settings.daily_count);
    settings.cloud_task_ids = cloud_task_ids_of(settings);
    settings.extra = unknown_keys(json, known);
    return settings;
}

}  // namespace vantelo
