#include "authoring/wizard/draft_checks.h"

#include <numeric>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "store/rules/timing.h"

namespace vantelo::authoring {
namespace {

constexpr int MAX_TIMED_POSTS_PER_DAY = 99;

DraftCheck check_random_allocation(const TaskDraft& draft) {
    if (!draft.random_images() || draft.random_image_allocation_is_current()) return {};
    if (!draft.edit) return DraftRefusal{"请先完成图片分配", "设置随机图文区间后，请先点击“开始分配”。"};
    if (!draft.random_image_reallocated && draft.edit->saved().media_type == MediaType::Image) return {};
    return DraftRefusal{"请先完成图片分配", "当前设置与已分配结果不一致，请再次点击“重新分配”。"};
}

DraftCheck check_schedule(const TaskDraft& draft, const QDateTime& now) {
    const TaskSettings& settings = draft.settings;
    if (!settings.timed()) return {};
    const int per_day = timed_posts_per_day(settings);
    if (per_day == 0) return DraftRefusal{"缺少定时时刻", "选择“定时发布”后，请至少在一个时刻填写发送数量。"};
    if (per_day > MAX_TIMED_POSTS_PER_DAY) {
        return DraftRefusal{"每天数量过多", "基于时刻设置的每天发布总数不能超过 99 条。"};
    }
    const int accounts = draft.accounts.size();
    const int per_account = accounts == 0 ? 0 : (draft.files().size() + accounts - 1) / accounts;
    try {
        build_timed_publish_schedule(settings.timed_hour_counts, per_account, now, settings.timed_start_date);
    } catch (const ValueError& error) {
        return DraftRefusal{"定时排期不足", error.message()};
    }
    return {};
}

}  // namespace

DraftCheck check_task_name(const TaskDraft& draft, const TaskService& tasks) {
    if (draft.task_name.isEmpty()) return DraftRefusal{"缺少任务名称", "请填写任务名称。"};
    if (draft.edit) return {};
    try {
        const QString path = tasks.task_path_for_name(draft.task_name);
        if (!QFileInfo::exists(path)) return {};
        return DraftRefusal{"任务名称已存在", fmt("任务表格“{}”已经存在，不能用旧任务记录创建新任务。\n\n"
                                                  "已返回第 1 步，请修改任务名称后再继续。",
                                                  file_name(path))};
    } catch (const ValueError& error) {
        return DraftRefusal{"任务名称无效", error.message()};
    }
}

DraftCheck check_accounts(const TaskDraft& draft) {
    if (draft.accounts.isEmpty()) return DraftRefusal{"未选择账号", "请至少选择一个发布账号。"};
    return {};
}

DraftCheck check_settings(const TaskDraft& draft, const QDateTime& now) {
    const TaskSettings& settings = draft.settings;
    if (DraftCheck refusal = check_random_allocation(draft)) return refusal;
    if (settings.account_publish_mode == ACCOUNT_MODE_ROTATING && draft.accounts.size() < 2) {
        return DraftRefusal{"账号数量不足", "间隔发布至少需要选择 2 个账号；如只有一个账号，请选择“顺序发布”。"};
    }
    if (settings.music_mode == MUSIC_MODE_CUSTOM && settings.music_names.isEmpty()) {
        return DraftRefusal{"缺少音乐名称", "选择“自定义搜索”后，请至少填写一个音乐名称，每行填写一个。"};
    }
    if (settings.copywriting_mode != COPY_MODE_MANUAL && settings.copywriting_items.empty()) {
        return DraftRefusal{"文案池为空", "当前选择了批量文案模式，请先导入或生成文案，并在预览表中确认内容。"};
    }
    if (DraftCheck refusal = check_schedule(draft, now)) return refusal;
    if (settings.mount == MOUNT_GROUPBUY && settings.groupbuy_title.isEmpty()) {
        return DraftRefusal{"缺少团购推广标题", "选择团购功能后，请填写团购推广标题。"};
    }
    if (settings.collection_enabled && settings.collection_name.isEmpty()) {
        return DraftRefusal{"缺少合集名称", "开启添加合集后，请填写创作者中心已有的合集名称。"};
    }
    return {};
}

int timed_posts_per_day(const TaskSettings& settings) {
    return std::accumulate(settings.timed_hour_counts.begin(), settings.timed_hour_counts.end(), 0);
}

}  // namespace vantelo::authoring
