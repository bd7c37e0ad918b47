#include "store/workbook/materials.h"

#include <QDirIterator>

#include "base/error.h"
#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/digest.h"
#include "platform/files.h"

namespace vantelo {
namespace {

constexpr int MAX_IMAGES_PER_POST = 35;

QStringList sorted_by_lower_case(const QStringList& paths) {
    std::vector<std::pair<std::u32string, QString>> keyed;
    for (const QString& path : paths) keyed.emplace_back(path.toLower().toStdU32String(), path);
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    for (const auto& [key, path] : keyed) sorted << path;
    return sorted;
}

QStringList files_in(const QString& folder, const QStringList& suffixes, QDirIterator::IteratorFlags depth = {}) {
    QStringList files;
    for (QDirIterator entries(folder, QDir::Files | QDir::Hidden, depth); entries.hasNext();) {
        if (const QString file = entries.next(); suffixes.contains(file_suffix(file).toLower())) files << file;
    }
    return sorted_by_lower_case(files);
}

QStringList subfolders_of(const QString& folder) {
    QStringList folders;
    for (QDirIterator entries(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); entries.hasNext();) {
        folders << entries.next();
    }
    return sorted_by_lower_case(folders);
}

void require_image_folder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) throw ValueError("图片文件夹不存在。");
}

// Any script's digits. A number that is too large only has to stay too large.
int image_count(const QString& digits) {
    int count = 0;
    for (const uint digit : digits.toUcs4()) {
        count = std::min(count * 10 + QChar::digitValue(digit), MAX_IMAGES_PER_POST + 1);
    }
    return count;
}

QString free_path(const QString& folder, const QString& image) {
    QString path = join_path(folder, file_name(image));
    for (int number = 2; QFileInfo::exists(path); ++number) {
        path = join_path(folder, fmt("{}_{}{}", file_stem(image), number, file_suffix(image)));
    }
    return path;
}

// Toolbox output between the root and the file: the output folder, or a folder still being filled.
bool made_by_the_toolbox(const QDir& root, const QString& file) {
    for (const QString& folder : root.relativeFilePath(parent_path(file)).split('/')) {
        if (folder == TOOLBOX_OUTPUT_FOLDER || (folder.startsWith('.') && folder.contains(".processing-"))) return true;
    }
    return false;
}

QStringList without_toolbox_output(const QString& folder, const QStringList& files) {
    const QDir root(folder);
    QStringList kept;
    for (const QString& file : files) {
        if (!made_by_the_toolbox(root, file)) kept << file;
    }
    return kept;
}

}  // namespace

QStringList scan_materials(const QString& folder, MediaType kind) {
    if (!QFileInfo(folder).isDir()) throw ValueError("素材文件夹不存在。");
    const QStringList& suffixes = kind == MediaType::Image ? IMAGE_EXTENSIONS : VIDEO_EXTENSIONS;
    QStringList nested;
    for (const QString& subfolder : subfolders_of(folder)) {
        nested += files_in(subfolder, suffixes, QDirIterator::Subdirectories);
    }
    return files_in(folder, suffixes) + without_toolbox_output(folder, sorted_by_lower_case(nested));
}

QStringList scan_root_images(const QString& folder) {
    require_image_folder(folder);
    return files_in(folder, IMAGE_EXTENSIONS);
}

QStringList scan_image_post_folders(const QString& folder) {
    require_image_folder(folder);
    QStringList posts;
    for (const QString& subfolder : subfolders_of(folder)) {
        if (!files_in(subfolder, IMAGE_EXTENSIONS).isEmpty()) posts << subfolder;
    }
    return posts;
}

QStringList scan_random_source_images(const QString& folder) {
    require_image_folder(folder);
    const QDir root(folder);
    QStringList images;
    for (const QString& image : files_in(root.absolutePath(), IMAGE_EXTENSIONS, QDirIterator::Subdirectories)) {
        const QString folders_between = "/" + root.relativeFilePath(parent_path(image));
        if (!folders_between.contains("/" + RANDOM_GROUP_FOLDER_PREFIX)) images << image;
    }
    return without_toolbox_output(root.absolutePath(), images);
}

ImageCountRange parse_random_image_count(const QString& text) {
    static const QRegularExpression RANGE = regex(R"(\A\s*(\d+)\s*[-－—~～]\s*(\d+)\s*\z)");
    const QRegularExpressionMatch match = RANGE.match(text);
    if (!match.hasMatch()) throw ValueError("随机图文每条图片数量请按“3-5”格式填写。");
    const ImageCountRange range{image_count(match.captured(1)), image_count(match.captured(2))};
    if (range.minimum < 1 || range.minimum > range.maximum || range.maximum > MAX_IMAGES_PER_POST) {
        throw ValueError("随机图文每条图片数量必须在 1-35 张之间，且前一个数不能大于后一个数。");
    }
    return range;
}

ImageGroups plan_random_image_groups_from_images(const QStringList& images, const QString& range_text,
                                                 const QString& seed) {
    if (images.isEmpty()) throw ValueError("所选图片文件夹内没有可用于随机图文的图片。");
    const ImageCountRange range = parse_random_image_count(range_text);
    Random random(platform::sha256_hex(first_non_empty({seed, "随机图文"}).toUtf8()).left(8).toUInt(nullptr, 16));
    const QStringList ordered = sorted_by_lower_case(images);
    ImageGroups groups;
    for (int taken = 0; taken < ordered.size(); taken += groups.back().size()) {
        groups.push_back(ordered.mid(taken, random.between(range.minimum, range.maximum)));
    }
    return groups;
}

QStringList materialize_random_image_groups(const ImageGroups& groups, const QString& output_root) {
    if (QFileInfo::exists(output_root)) throw FileExistsError("随机图文分组目录已存在：" + output_root);
    platform::make_directories(output_root);
    QStringList folders;
    for (const QStringList& group : groups) {
        const QString folder = join_path(output_root, QString::number(folders.size() + 1).rightJustified(4, '0'));
        platform::make_directories(folder);
        for (const QString& image : group) platform::copy_file(image, free_path(folder, image));
        folders << folder;
    }
    return folders;
}

void require_accounts(const QStringList& accounts) {
    if (accounts.isEmpty()) throw ValueError("至少选择一个账号。");
}

AccountMaterials distribute(const QStringList& files, const QStringList& accounts) {
    require_accounts(accounts);
    AccountMaterials allocation;
    for (int position = 0, taken = 0; position < accounts.size(); ++position) {
        const int count = files.size() / accounts.size() + (position < files.size() % accounts.size() ? 1 : 0);
        allocation[accounts[position]] = files.mid(taken, count);
        taken += count;
    }
    return allocation;
}

ResolvedMaterials resolve_account_materials(const QStringList& files, const QStringList& accounts,
                                            const std::optional<AccountMaterials>& allocation) {
    if (!allocation) return {files, distribute(files, accounts)};
    ResolvedMaterials resolved;
    QStringList without_posts;
    for (const QString& account : accounts) {
        const QStringList posts = allocation->value(account);
        if (posts.isEmpty()) without_posts << account;
        resolved.files += posts;
        resolved.by_account[account] = posts;
    }
    if (!without_posts.isEmpty()) throw ValueError("以下账号没有可发布的图文素材：" + without_posts.join("、"));
    return resolved;
}

}  // namespace vantelo
