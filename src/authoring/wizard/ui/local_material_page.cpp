#include "authoring/wizard/ui/local_material_page.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QStyle>

#include "authoring/wizard/image_materials.h"
#include "authoring/wizard/ui/form_fields.h"
#include "base/background_job.h"
#include "base/error.h"
#include "base/text.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"
#include "store/rules/media.h"
#include "store/rules/video_check.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

const QString NOT_SCANNED = "尚未扫描视频素材";

// A card of one row keeps little above and below it, so that a laptop's screen still shows three rows of the shares
// under the two cards and an edit's note of two lines.
void slim(QLayout* row) {
    constexpr int ROW_MARGIN = 6;
    QMargins margins = row->contentsMargins();
    margins.setTop(ROW_MARGIN);
    margins.setBottom(ROW_MARGIN);
    row->setContentsMargins(margins);
}

QString saved_materials_text(const EditedTask& task) {
    const int total = task.progress.total;
    if (task.saved().media_type == MediaType::Video) {
        return fmt(
            "当前任务已有 {} 条视频素材；可重新选择文件夹。"
            "保存后旧素材任务行会全部清空，并按新文件夹重新生成任务表格及任务池。",
            total);
    }
    return fmt(task.materials_editable() ? "当前任务已有 {} 条素材；可重新选择文件夹，保存时会按新素材重建任务表格。"
                                         : "当前任务已有 {} 条素材且已产生发布记录；为保护进度，不能替换素材。",
               total);
}

}  // namespace

LocalMaterialPage::LocalMaterialPage(const WizardContext& context, TaskDraft& draft)
    : MaterialPage(context, draft),
      media_type_(draft.settings.media_type),
      description_(new NaturalLabel),
      scan_text_(new NaturalLabel(draft.edit ? saved_materials_text(*draft.edit) : NOT_SCANNED)),
      allocation_(new AllocationTable(draft, context.prompts)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_label("选择本地电脑素材文件夹", "title"));
    layout->addWidget(description_);
    layout->addWidget(build_media_card());
    layout->addWidget(build_video_panel());
    layout->addWidget(scan_text_);
    layout->addWidget(allocation_, 1);

    // Connected before the other steps, which therefore see the right media type.
    connect(&draft, &TaskDraft::material_kind_changed, this,
            [this] { draft_.settings.media_type = draft_.cloud() ? MediaType::Video : media_type_; });
}

QWidget* LocalMaterialPage::build_media_card() {
    auto* video = new QRadioButton("视频");
    auto* image = new QRadioButton("图片（图文发布）");
    QFrame* card = make_card();
    slim(row_of({make_label("素材类型"), video, image, nullptr}, card));
    for (QRadioButton* radio : {video, image}) radio->setObjectName("mediaType");
    (media_type_ == MediaType::Image ? image : video)->setChecked(true);
    connect(image, &QRadioButton::toggled, this,
            [this](bool chosen) { update_media_type(chosen ? MediaType::Image : MediaType::Video); });
    card->setEnabled(draft_.materials_editable());
    return card;
}

namespace {

// Enter in a typed folder path scans that folder, and is not taken by the dialog for one of its buttons.
class ScanOnEnter : public QObject {
public:
    ScanOnEnter(QLineEdit* field, std::function<void()> scan) : QObject(field), scan_(std::move(scan)) {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return QObject::eventFilter(watched, event);
        scan_();
        return true;
    }

private:
    std::function<void()> scan_;
};

}  // namespace

QWidget* LocalMaterialPage::build_video_panel() {
    folder_ = bound_line(draft_.settings.source_folder, "选择本地电脑上的素材总文件夹");
    folder_->setAccessibleName("素材总文件夹");
    new ScanOnEnter(folder_, [this] { scan(); });
    choose_button_ = make_button("选择文件夹", {}, this, [this] { choose_folder(); });
    scan_button_ = make_button("重新扫描", {}, this, [this] { scan(); });
    video_panel_ = make_card();
    // The folder is drawn by the style rather than as a character: few fonts hold one, and those draw it in outline.
    QLabel* folder_icon = make_label({}, "folderIcon");
    folder_icon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(24, 24));
    slim(row_of({folder_icon, make_label("素材总文件夹"), folder_, choose_button_, scan_button_}, video_panel_));
    return video_panel_;
}

void LocalMaterialPage::enter() {
    const bool images = draft_.local_images();
    description_->setText(images
                              ? "请为每个已选账号分别选择图片文件夹；下一步可选择自定义图文或随机图文。"
                              : "系统读取当前文件夹及全部子文件夹中的视频，按所选账号平均分配，并写入同一份任务表格。");
    video_panel_->setVisible(!images);
    scan_text_->setVisible(!images || (draft_.edit && draft_.edit->saved().media_type == MediaType::Image));
    if (images) {
        allocation_->refresh_image_account_rows();
    } else {
        allocation_->show_video_allocation();
    }
}

void LocalMaterialPage::update_media_type(MediaType type) {
    media_type_ = type;
    emit draft_.material_kind_changed();
    scan_text_->setText(type == MediaType::Image ? "尚未扫描图片素材" : NOT_SCANNED);
    set_videos({}, {});
    enter();
}

bool LocalMaterialPage::try_leave() {
    if (draft_.local_videos()) return try_leave_videos();
    const DraftCheck refusal = validate_image_account_folders(draft_);
    if (refusal) context_.prompts.warning(refusal->title, refusal->text);
    return !refusal;
}

bool LocalMaterialPage::try_leave_videos() {
    const QString& folder = draft_.settings.source_folder;
    const bool saved_folder = draft_.edit && draft_.edit->saved().media_type == MediaType::Video &&
                              folder == trim(draft_.edit->saved().source_folder);
    if (saved_folder) {
        if (folder.isEmpty() || folder != draft_.scan_complete_folder) set_videos({}, draft_.edit->files);
    } else if (folder.isEmpty()) {
        context_.prompts.warning("未选择素材", "请先选择素材总文件夹。");
        return false;
    } else if (!scan()) {
        return false;
    } else if (draft_.local_files.isEmpty()) {
        // A task without a video could only fail later, when it is generated.
        context_.prompts.warning(
            "没有可用视频", fmt("文件夹“{}”及其子文件夹中没有可用的视频文件（{}）。请选择存放视频的文件夹。", folder,
                                VIDEO_EXTENSIONS.join(" ")));
        return false;
    }
    return !draft_.edit || edit_has_materials();
}

void LocalMaterialPage::choose_folder() {
    const QString folder =
        context_.prompts.choose_folder("选择素材总文件夹", chooser_start(draft_.settings.source_folder));
    if (folder.isEmpty()) return;
    folder_->setText(folder);
    start_scan();
}

bool LocalMaterialPage::scan() {
    if (draft_.settings.source_folder.isEmpty()) return false;
    if (draft_.settings.source_folder == draft_.scan_complete_folder) return true;
    start_scan();
    return false;
}

void LocalMaterialPage::start_scan() {
    if (scanning_) return;
    set_videos({}, {});
    scan_text_->setText("正在后台扫描视频，窗口可以继续拖动和操作……");
    set_scanning(true);
    const QString folder = draft_.settings.source_folder;
    BackgroundJob::start(
        this,
        [folder, ffmpeg = context_.endpoints.ffmpeg_path](const BackgroundJob& job) {
            ScannedVideos scanned{scan_materials(folder), {}};
            scanned.unusable = take_unusable_videos(scanned.files, VideoCheck(ffmpeg), job.stop());
            return scanned;
        },
        [this, folder](const ScannedVideos& scanned) { scan_finished(folder, scanned); },
        [this](const std::exception& error) { scan_failed(error_message(error)); });
}

void LocalMaterialPage::scan_finished(const QString& folder, const ScannedVideos& scanned) {
    set_scanning(false);
    if (!draft_.local_videos()) return scan_text_->setText(NOT_SCANNED);
    const QStringList& files = scanned.files;
    set_videos(folder, files);
    const QString left_out =
        scanned.unusable.isEmpty() ? QString() : fmt("另有 {} 个视频文件不可用，未计入", scanned.unusable.size());
    scan_text_->setText(
        fmt("扫描结果：当前文件夹及全部子文件夹共发现 {} 个可用视频{}；已选 {} 个账号，按文件排序平均分配。",
            files.size(), left_out.isEmpty() ? QString() : "（" + left_out + "）", draft_.accounts.size()));
    if (!scanned.unusable.isEmpty()) {
        constexpr int SHOWN = 10;
        QString text = fmt("以下视频文件为空、无法读取或不是视频，不能上传，已不计入本任务：\n{}",
                           QStringList(scanned.unusable.mid(0, SHOWN)).join('\n'));
        if (scanned.unusable.size() > SHOWN) text += fmt("\n……等共 {} 个文件", scanned.unusable.size());
        context_.prompts.warning("部分视频不可用", text + "\n\n请检查或重新导出这些文件后再扫描一次。");
    }
    if (draft_.accounts.isEmpty()) context_.prompts.warning("未选择账号", "请返回上一步选择至少一个账号。");
}

void LocalMaterialPage::scan_failed(const QString& message) {
    set_scanning(false);
    scan_text_->setText("扫描失败，请检查文件夹后重试。");
    context_.prompts.warning("扫描失败", message);
}

void LocalMaterialPage::set_scanning(bool scanning) {
    scanning_ = scanning;
    choose_button_->setEnabled(!scanning);
    scan_button_->setEnabled(!scanning);
    emit busy_changed();
}

void LocalMaterialPage::set_videos(const QString& scanned_folder, const QStringList& files) {
    draft_.scan_complete_folder = scanned_folder;
    draft_.local_files = files;
    allocation_->show_video_allocation();
    emit draft_.changed();
}

}  // namespace vantelo::authoring
