#include "authoring/wizard/row_defaults.h"

#include "authoring/wizard/task_draft.h"
#include "base/text.h"

namespace vantelo::authoring {

QString switch_word(const QString& choice) {
    return first_contained(choice, {"开启", "关闭"});
}

TaskValues defaults_from_settings(const TaskSettings& settings) {
    using enum TaskColumn;
    const auto when = [](bool condition, const QString& text) { return condition ? text : QString(); };
    const bool manual = settings.copywriting_mode == COPY_MODE_MANUAL;
    const bool location = settings.mount == MOUNT_LOCATION;
    const bool groupbuy = settings.mount == MOUNT_GROUPBUY;
    const bool anchored = location || groupbuy || settings.mount == "购物车" || settings.mount == "小程序";
    const bool merchandise = location && settings.position_mode == POSITION_MODE_MERCHANDISE;
    const QString groupbuy_recommend = settings.smart_recommend == "开启智能推荐" ? "开启" : "关闭";
    return {
        {Caption, when(manual, settings.caption)},
        {Topic, when(manual, settings.topic)},
        {PublishTime, settings.publish_mode},
        {Music, when(settings.music_mode == MUSIC_MODE_HOT, "random")},
        {HorizontalCover, settings.horizontal_cover},
        {VerticalCover, settings.vertical_cover},
        {StarTask, when(settings.mount == MOUNT_STAR_TASK, settings.mount_value)},
        {MountType, when(anchored, settings.mount)},
        {MountValue, when(anchored, settings.mount_value)},
        {PositionMode, when(location, settings.position_mode)},
        {PositionScope, when(location, settings.position_scope)},
        {StorePromotion, when(merchandise, switch_word(settings.store_promotion))},
        {SmartRecommend,
         groupbuy ? groupbuy_recommend : when(merchandise, switch_word(settings.merchandise_smart_recommend))},
        {Suppliers, when(merchandise, settings.merchandise_suppliers)},
        {GroupbuyTitle, when(groupbuy, settings.groupbuy_title)},
    };
}

TaskContent task_content(const TaskSettings& settings, const QStringList& accounts) {
    TaskContent content;
    content.accounts = accounts;
    content.defaults = defaults_from_settings(settings);
    content.settings = settings;
    if (settings.music_mode == MUSIC_MODE_CUSTOM) content.music_names = settings.music_names;
    content.copywriting_items = settings.copywriting_items;
    content.copywriting_strategy = settings.copywriting_strategy;
    return content;
}

}  // namespace vantelo::authoring
