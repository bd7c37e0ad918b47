// Finds a task's media in local folders, groups loose images into posts, and spreads the posts over the accounts.
#pragma once

#include <QMap>
#include <QStringList>
#include <optional>
#include <vector>

#include "store/task_settings.h"

namespace vantelo {

// Everything here throws ValueError for what the operator must correct.

// Where the media toolbox puts what it makes from a video, beside that video, when the operator chose no folder.
inline const QString TOOLBOX_OUTPUT_FOLDER = "工具箱输出";
// The folder's own files by name, then those of its subfolders by path. What the toolbox made below the folder is
// left out (the clips of a video are not the video), unless the operator chose that output folder itself.
QStringList scan_materials(const QString& folder, MediaType kind = MediaType::Video);
QStringList scan_root_images(const QString& folder);
// The direct subfolders that hold an image themselves; each makes one post.
QStringList scan_image_post_folders(const QString& folder);

// Folders whose name begins so hold copies that an earlier grouping made.
inline const QString RANDOM_GROUP_FOLDER_PREFIX = "图文随机分组_";
// At any depth, without those copies and without the toolbox's output.
QStringList scan_random_source_images(const QString& folder);

struct ImageCountRange {
    int minimum = 1;
    int maximum = 1;

    bool operator==(const ImageCountRange&) const = default;
};
// From a text such as "3-5".
ImageCountRange parse_random_image_count(const QString& text);

using ImageGroups = std::vector<QStringList>;
// The same arguments always give the same groups.
ImageGroups plan_random_image_groups_from_images(const QStringList& images, const QString& range_text,
                                                 const QString& seed = {});
// Copies each group into a numbered folder and returns the folders. Throws FileExistsError and other IoErrors.
QStringList materialize_random_image_groups(const ImageGroups& groups, const QString& output_root);

// Each account's media, by account name.
using AccountMaterials = QMap<QString, QStringList>;

struct ResolvedMaterials {
    QStringList files;
    AccountMaterials by_account;
};

void require_accounts(const QStringList& accounts);
// In consecutive blocks; the first accounts take the remainder.
AccountMaterials distribute(const QStringList& files, const QStringList& accounts);
// An allocation, when there is one, holds over `files` and must give every account something.
ResolvedMaterials resolve_account_materials(const QStringList& files, const QStringList& accounts,
                                            const std::optional<AccountMaterials>& allocation);

}  // namespace vantelo
