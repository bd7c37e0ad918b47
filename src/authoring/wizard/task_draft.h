// What the operator has entered in the task wizard so far. The steps write it; checks and saving read it.
#pragma once

#include <QObject>

#include "store/config/json_store.h"
#include "store/workbook/materials.h"

namespace vantelo::authoring {

inline const QString COPY_MODE_MANUAL = "手动统一";
inline const QString COPY_MODE_IMPORT = "批量导入";
inline const QString COPY_MODE_AI = "AI批量生成";
inline const QString MUSIC_MODE_HOT = "随机热门榜";
inline const QString MUSIC_MODE_CUSTOM = "自定义搜索";
inline const QString MOUNT_STAR_TASK = "星图任务";
inline const QString MOUNT_LOCATION = "位置";
inline const QString MOUNT_GROUPBUY = "团购";
inline const QString POSITION_MODE_MERCHANDISE = "带货模式";

// The task as it was when its edit began.
struct EditedTask {
    QString path;
    TaskBatch batch;
    TaskProgress progress;
    // The media of the rows that the workbook still shows.
    QStringList files;

    const TaskSettings& saved() const { return batch.settings; }
    // A video folder can always be replaced; cloud videos and images only until a row is published.
    bool materials_editable() const;

    // Reads the workbook, and throws what the reader throws.
    static EditedTask load(const JsonStore& store, const QString& path);
};

// What a random grouping of images depends on.
struct RandomAllocationSignature {
    QString task_name;
    QString count_text;
    QStringList accounts;
    QStringList folder_keys;

    bool operator==(const RandomAllocationSignature&) const = default;
};

class TaskDraft : public QObject {
    Q_OBJECT

public:
    explicit TaskDraft(std::optional<EditedTask> edited = {});

    const std::optional<EditedTask> edit;
    QString task_name;
    // The ticked accounts, in the task's order.
    QStringList accounts;
    // Its `cloud_items` are the frozen cloud list, and its `source_folder` is the folder field.
    TaskSettings settings;

    // The videos of the last completed scan, and its folder.
    QStringList local_files;
    QString scan_complete_folder;
    AccountMaterials image_account_materials;
    // Set only while `image_account_materials` holds random groups.
    std::optional<RandomAllocationSignature> random_image_allocation_signature;
    bool random_image_reallocated = false;

    bool cloud() const { return settings.source_type == SourceType::Cloud; }
    bool local_videos() const { return !cloud() && settings.media_type == MediaType::Video; }
    bool local_images() const { return !cloud() && settings.media_type == MediaType::Image; }
    bool random_images() const { return local_images() && settings.content_mode == CONTENT_MODE_RANDOM_IMAGES; }
    bool materials_editable() const { return !edit || edit->materials_editable(); }

    // One entry per post, of the source and media type that are chosen now.
    QStringList files() const;

    RandomAllocationSignature current_random_image_allocation_signature() const;
    bool random_image_allocation_is_current() const;

    // The record to store: without what belongs to another source or media type.
    TaskSettings collect_settings() const;

signals:
    // Whoever changes a field that other steps show emits it.
    void changed();
    // The source or the media type.
    void material_kind_changed();

private:
    QStringList image_posts() const;
};

}  // namespace vantelo::authoring
