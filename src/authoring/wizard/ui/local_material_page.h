// Step 3 for local content: one folder of videos, or an image folder for each account.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "authoring/wizard/ui/allocation_table.h"
#include "authoring/wizard/ui/material_page.h"

namespace vantelo::authoring {

class LocalMaterialPage : public MaterialPage {
public:
    LocalMaterialPage(const WizardContext& context, TaskDraft& draft);

    void enter() override;
    bool try_leave() override;
    bool busy() const override { return scanning_; }

private:
    QWidget* build_media_card();
    QWidget* build_video_panel();
    void update_media_type(MediaType type);
    bool try_leave_videos();

    void choose_folder();
    // True when the folder in the field has been scanned already.
    bool scan();
    void start_scan();
    struct ScannedVideos {
        QStringList files;
        // Left out, each with why.
        QStringList unusable;
    };
    void scan_finished(const QString& folder, const ScannedVideos& scanned);
    void scan_failed(const QString& message);
    void set_scanning(bool scanning);
    void set_videos(const QString& scanned_folder, const QStringList& files);

    // Apart from the draft's, which is always video while the source is the cloud.
    MediaType media_type_;
    bool scanning_ = false;
    QLabel* description_;
    QWidget* video_panel_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* choose_button_ = nullptr;
    QPushButton* scan_button_ = nullptr;
    QLabel* scan_text_;
    AllocationTable* allocation_;
};

}  // namespace vantelo::authoring
