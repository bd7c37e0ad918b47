#include "authoring/wizard/image_materials.h"
#include "authoring/wizard/ui/allocation_table.h"
#include "authoring/wizard/ui/form_fields.h"
#include "authoring/wizard/ui/settings_tabs.h"
#include "base/text.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

QStringList content_modes(const TaskDraft& draft) {
    if (draft.local_images()) return {CONTENT_MODE_CUSTOM_IMAGES, CONTENT_MODE_RANDOM_IMAGES};
    return {"视频", CONTENT_MODE_CUSTOM_IMAGES, CONTENT_MODE_RANDOM_IMAGES, "全景"};
}

class ContentTab : public QWidget {
public:
    ContentTab(TaskDraft& draft, Prompts& prompts) : draft_(draft), prompts_(prompts), form_(new QFormLayout(this)) {
        form_->setHorizontalSpacing(LABEL_GAP);
        add_content_mode();
        add_random_image_panel();
        add_covers();
        add_music();
        QList<QWidget*> labels{image_count_label_};
        for (int row = 0; row < form_->rowCount(); ++row) {
            if (QLayoutItem* label = form_->itemAt(row, QFormLayout::LabelRole)) labels << label->widget();
        }
        share_label_column(this, labels);
    }

private:
    void add_content_mode() {
        QComboBox* mode =
            add_field(form_, "内容发布模式", bound_combo(draft_.settings.content_mode, content_modes(draft_)));
        connect(mode, &QComboBox::currentTextChanged, this, [this] {
            if (draft_.local_images() && !draft_.random_images()) refresh_image_material_preview(draft_);
            emit draft_.changed();
        });
        connect(&draft_, &TaskDraft::material_kind_changed, this, [this, mode] {
            if (mode->count() == content_modes(draft_).size()) return;
            mode->clear();
            mode->addItems(content_modes(draft_));
        });
    }

    void add_random_image_panel() {
        QLineEdit* count = bound_line(draft_.settings.random_image_count, "例如：3-5");
        count->setMaximumWidth(220);
        connect(count, &QLineEdit::textChanged, &draft_, &TaskDraft::changed);
        QPushButton* action =
            make_button(draft_.edit ? "重新分配" : "开始分配", "primary", this, [this] { allocate(); });
        action->setEnabled(draft_.materials_editable());
        QLabel* status = make_note();

        auto* panel = new QWidget;
        QFormLayout* form = inner_form(panel);
        form->setHorizontalSpacing(LABEL_GAP);
        image_count_label_ = make_label("每条图片数量");
        form->addRow(image_count_label_,
                     row_of({count, make_label("张图片组成一条图文；设置区间后请先完成图片分配"), action}));
        form->addRow(QString(), status);
        form_->addRow(panel);
        connect(&draft_, &TaskDraft::changed, this, [=, this] {
            panel->setVisible(draft_.random_images());
            if (draft_.random_images()) status->setText(random_allocation_status(draft_));
        });
    }

    void allocate() {
        if (const DraftCheck refusal = allocate_random_images(draft_)) {
            return prompts_.warning(refusal->title, refusal->text);
        }
        emit draft_.changed();
        prompts_.information("分配完成",
                             fmt("已创建 {} 个随机图文分组子文件夹。\n后续保存只会把这些已分配文件夹写入任务表格。",
                                 draft_.files().size()));
    }

    void add_covers() {
        TaskSettings& settings = draft_.settings;
        const auto folders = {add_cover_folder("横封面文件夹", settings.horizontal_cover),
                              add_cover_folder("竖封面文件夹", settings.vertical_cover)};
        QComboBox* strategy = add_field(
            form_, "无封面路径时",
            bound_combo(settings.cover_strategy, {COVER_STRATEGY_DIRECT, COVER_STRATEGY_DEFAULT, COVER_STRATEGY_AI}));
        const auto update_cover_strategy_state = [&settings, strategy] {
            const bool custom = !settings.horizontal_cover.isEmpty() || !settings.vertical_cover.isEmpty();
            strategy->setEnabled(!custom);
            strategy->setToolTip(
                custom ? "已设置自定义封面文件夹，发布时将优先上传自定义封面；清空两个文件夹后可重新选择平台封面策略。"
                       : "横、竖封面文件夹都为空时生效。直接发布不会打开封面窗口；平台默认会保留当前视频帧；"
                         "AI推荐会优先选择平台生成的AI封面。");
        };
        for (QLineEdit* folder : folders) connect(folder, &QLineEdit::textChanged, this, update_cover_strategy_state);
        update_cover_strategy_state();
    }

    QLineEdit* add_cover_folder(const QString& label, QString& field) {
        QLineEdit* line = bound_line(field);
        line->setAccessibleName(label);
        const auto choose_into = [this, line, label] {
            const QString folder = prompts_.choose_folder("选择" + label, chooser_start(line->text()));
            if (!folder.isEmpty()) line->setText(folder);
        };
        QHBoxLayout* row = row_of({line, make_button("选择文件夹", {}, this, choose_into)});
        // As far from its button as the form's fields from their labels.
        row->setSpacing(LABEL_GAP);
        form_->addRow(label, row);
        return line;
    }

    void add_music() {
        TaskSettings& settings = draft_.settings;
        QComboBox* mode = add_field(
            form_, "音乐设置", bound_combo(settings.music_mode, {"不添加音乐", MUSIC_MODE_HOT, MUSIC_MODE_CUSTOM}));
        auto* names = new QPlainTextEdit(settings.music_names.join('\n'));
        names->setMaximumHeight(130);
        names->setPlaceholderText(
            "例如：\n夏日微风\n城市夜色\n轻快旅行\n\n系统会按填写顺序循环分配，确保每条任务都有音乐。");
        connect(names, &QPlainTextEdit::textChanged, this, [&settings, names] {
            settings.music_names.clear();
            for (const QString& line : split_lines(names->toPlainText())) settings.music_names << trim(line);
            settings.music_names.removeAll({});
        });

        auto* panel = new QWidget;
        QFormLayout* form = inner_form(panel);
        form->setRowWrapPolicy(QFormLayout::WrapAllRows);
        add_field(form, "自定义音乐名称（每行一个）", names);
        form_->addRow(panel);
        follow(mode, [&settings, panel] { panel->setVisible(settings.music_mode == MUSIC_MODE_CUSTOM); });
    }

    TaskDraft& draft_;
    Prompts& prompts_;
    QFormLayout* form_;
    QLabel* image_count_label_ = nullptr;
};

}  // namespace

QWidget* make_content_tab(const WizardContext& context, TaskDraft& draft) {
    return scrolling_rows(new ContentTab(draft, context.prompts));
}

}  // namespace vantelo::authoring
