#include "authoring/wizard/image_materials.h"

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::authoring {
namespace {

struct SharedFolder {
    // As its first account chose it.
    QString folder;
    QStringList accounts;
};

QString folder_of(const TaskDraft& draft, const QString& account) {
    return trim(draft.settings.image_account_folders.value(account));
}

std::vector<SharedFolder> shared_folders(const TaskDraft& draft) {
    std::vector<SharedFolder> folders;
    QStringList keys;
    for (const QString& account : draft.accounts) {
        const QString folder = folder_of(draft, account);
        if (folder.isEmpty()) continue;
        const QString key = platform::path_key(folder);
        if (!keys.contains(key)) {
            keys << key;
            folders.push_back({folder, {}});
        }
        folders[keys.indexOf(key)].accounts << account;
    }
    return folders;
}

// Empty when every account has a folder.
QString missing_folders_text(const TaskDraft& draft) {
    QStringList missing;
    for (const QString& account : draft.accounts) {
        if (folder_of(draft, account).isEmpty()) missing << account;
    }
    return missing.isEmpty() ? QString() : "请先为以下账号选择图片文件夹：" + missing.join("、");
}

QString folder_status(const SharedFolder& shared) {
    try {
        const QString counts =
            fmt("可随机分组 {} 张；图文子文件夹 {} 个", scan_random_source_images(shared.folder).size(),
                scan_image_post_folders(shared.folder).size());
        const int users = shared.accounts.size();
        return users > 1 ? fmt("{}；{} 个账号共用，将平均分配", counts, users) : counts;
    } catch (const Error& error) {
        return "读取失败：" + error.message();
    }
}

bool holds_images(const QString& folder) {
    try {
        return !scan_image_post_folders(folder).isEmpty() || !scan_random_source_images(folder).isEmpty();
    } catch (const Error&) {
        return false;
    }
}

AccountMaterials custom_posts(const SharedFolder& shared) {
    const QStringList posts = scan_image_post_folders(shared.folder);
    if (posts.isEmpty()) {
        throw ValueError(
            fmt("目录“{}”没有包含图片的直接子文件夹；自定义图文要求每个子文件夹对应一条发布。", shared.folder));
    }
    if (posts.size() < shared.accounts.size()) {
        throw ValueError(fmt("目录“{}”只有 {} 个图文子文件夹，不足以分配给 {} 个共用账号。", shared.folder,
                             posts.size(), shared.accounts.size()));
    }
    return distribute(posts, shared.accounts);
}

QString next_random_group_root(const QString& task_name, const QString& account, const QString& folder) {
    const QString first = join_path(folder, RANDOM_GROUP_FOLDER_PREFIX + TaskService::safe_task_name(task_name) + '_' +
                                                TaskService::safe_task_name(account));
    QString root = first;
    for (int number = 2; QFileInfo::exists(root); ++number) root = fmt("{}_{}", first, number);
    return root;
}

AccountMaterials random_posts(const TaskDraft& draft, const SharedFolder& shared) {
    const QStringList images = scan_random_source_images(shared.folder);
    if (images.size() < shared.accounts.size()) {
        throw ValueError(fmt("目录“{}”只有 {} 张图片，不足以分配给 {} 个共用账号。", shared.folder, images.size(),
                             shared.accounts.size()));
    }
    const AccountMaterials shares = distribute(images, shared.accounts);
    const QString& count = draft.settings.random_image_count;
    AccountMaterials posts;
    for (const QString& account : shared.accounts) {
        const QString seed = fmt("{}|{}|{}|{}", draft.task_name, account, shared.folder, count);
        const ImageGroups groups = plan_random_image_groups_from_images(shares[account], count, seed);
        posts[account] =
            materialize_random_image_groups(groups, next_random_group_root(draft.task_name, account, shared.folder));
    }
    return posts;
}

AccountMaterials build_image_account_materials(const TaskDraft& draft) {
    if (const QString missing = missing_folders_text(draft); !missing.isEmpty()) throw ValueError(missing);
    AccountMaterials materials;
    for (const SharedFolder& shared : shared_folders(draft)) {
        materials.insert(draft.random_images() ? random_posts(draft, shared) : custom_posts(shared));
    }
    return materials;
}

}  // namespace

QMap<QString, QString> image_folder_statuses(const TaskDraft& draft) {
    QMap<QString, QString> statuses;
    for (const SharedFolder& shared : shared_folders(draft)) {
        const QString status = folder_status(shared);
        for (const QString& account : shared.accounts) statuses[account] = status;
    }
    return statuses;
}

DraftCheck validate_image_account_folders(const TaskDraft& draft) {
    if (const QString missing = missing_folders_text(draft); !missing.isEmpty()) {
        return DraftRefusal{"图片目录未选择", missing};
    }
    QStringList empty;
    for (const SharedFolder& shared : shared_folders(draft)) {
        if (!holds_images(shared.folder)) empty += shared.accounts;
    }
    if (empty.isEmpty()) return {};
    return DraftRefusal{"图片目录为空", "以下账号的目录既没有根目录图片，也没有可用图文子文件夹：" + empty.join("、")};
}

DraftCheck refresh_image_material_preview(TaskDraft& draft) {
    draft.image_account_materials.clear();
    draft.random_image_allocation_signature.reset();
    try {
        draft.image_account_materials = build_image_account_materials(draft);
        return {};
    } catch (const Error& error) {
        return DraftRefusal{"图片素材设置不完整", error.message()};
    }
}

DraftCheck allocate_random_images(TaskDraft& draft) {
    if (!draft.materials_editable()) {
        return DraftRefusal{"不能重新分配", "任务已经产生发布记录，为保护进度不能重新分配图片。"};
    }
    if (draft.task_name.isEmpty()) return DraftRefusal{"缺少任务名称", "请先填写任务名称。"};
    if (DraftCheck refusal = check_accounts(draft)) return refusal;
    try {
        draft.image_account_materials = build_image_account_materials(draft);
    } catch (const Error& error) {
        return DraftRefusal{"随机图文分配失败", error.message()};
    }
    draft.random_image_allocation_signature = draft.current_random_image_allocation_signature();
    draft.random_image_reallocated = draft.edit.has_value();
    return {};
}

QString random_allocation_status(const TaskDraft& draft) {
    if (!draft.materials_editable()) return "任务已有发布记录，为保护进度不能重新分配图片。";
    if (draft.random_image_allocation_is_current()) {
        return fmt("图片分配已完成，共 {} 条随机图文；保存时将直接写入这些分组文件夹。", draft.files().size());
    }
    if (draft.random_image_reallocated) return "分配后设置发生了变化，请按当前设置再次点击“重新分配”。";
    if (draft.edit) return fmt("当前任务已有 {} 条图片分配；不点击“重新分配”将保持原结果。", draft.files().size());
    return "尚未分配；设置区间后请点击“开始分配”。";
}

}  // namespace vantelo::authoring
