#include <QRadioButton>

#include "authoring/wizard/ui/ai_caption_page.h"
#include "authoring/wizard/ui/form_fields.h"
#include "authoring/wizard/ui/settings_tabs.h"
#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "shell/ui/widgets.h"
#include "store/captions/caption_file.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

// Adds its labels to `labels`.
QWidget* manual_page(TaskSettings& settings, QList<QWidget*>& labels) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setContentsMargins(6, 10, 6, 10);
    form->setSpacing(12);
    form->setHorizontalSpacing(LABEL_GAP);
    QPlainTextEdit* caption = add_field(
        form, "统一文案", bound_text(settings.caption, "统一文案；支持 @好友昵称 或 @抖音号，推荐使用抖音号精确匹配"));
    caption->setMaximumHeight(86);
    QPlainTextEdit* topic = add_field(form, "统一话题", bound_text(settings.topic, "统一话题，多个话题用空格分开"));
    topic->setMaximumHeight(66);
    labels << form->labelForField(caption) << form->labelForField(topic);
    page->setFixedHeight(204);
    return page;
}

QWidget* import_page(CaptionPoolPanel* pool, Prompts& prompts) {
    auto* page = new QWidget;
    QLabel* status = make_note("支持列：文案、话题、指定账号、指定视频；文案内支持 @昵称 或 @抖音号（推荐）。");
    const auto import_copywriting = [pool, status, &prompts] {
        const QString path = prompts.open_file("导入文案与话题", {}, "文案文件 (*.xlsx *.csv *.txt)");
        if (path.isEmpty()) return;
        try {
            const CaptionPool items = load_copywriting_file(path);
            pool->set_copywriting_items(items);
            status->setText(fmt("已导入 {} 条：{}；可在下表继续修改。", items.size(), file_name(path)));
        } catch (const std::exception& error) {
            prompts.warning("导入失败", error_message(error));
        }
    };
    QHBoxLayout* row = row_of({make_button("导入 XLSX / CSV / TXT", "primary", page, import_copywriting)}, page);
    row->addWidget(status, 1);
    row->setContentsMargins(6, 10, 6, 10);
    return page;
}

}  // namespace

QWidget* make_copy_tab(const WizardContext& context, TaskDraft& draft) {
    QString& current_mode = draft.settings.copywriting_mode;
    if (current_mode != COPY_MODE_IMPORT && current_mode != COPY_MODE_AI) current_mode = COPY_MODE_MANUAL;

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(12);
    auto* modes = new QHBoxLayout;
    layout->addLayout(modes);
    const auto add_mode = [&](const QString& mode, const QString& caption, QWidget* page) {
        auto* radio = new QRadioButton(caption);
        radio->setObjectName("copyModeCard");
        radio->setChecked(mode == current_mode);
        modes->addWidget(radio, 1);
        layout->addWidget(page);
        page->setVisible(mode == current_mode);
        QObject::connect(radio, &QRadioButton::toggled, page, [&current_mode, mode, page](bool chosen) {
            page->setVisible(chosen);
            if (chosen) current_mode = mode;
        });
    };

    auto* pool = new CaptionPoolPanel(draft.settings, context.prompts);
    QList<QWidget*> labels{pool->rule_label()};
    add_mode(COPY_MODE_MANUAL, "手动统一文案", manual_page(draft.settings, labels));
    add_mode(COPY_MODE_IMPORT, "批量导入文案", import_page(pool, context.prompts));
    auto* ai = new AiCaptionPage(context, draft, *pool);
    add_mode(COPY_MODE_AI, "AI 批量生成", ai);
    layout->addWidget(pool, 1);
    // Whichever page shows, its fields start where the rule's box does.
    share_label_column(content, labels + ai->first_labels());
    return scrolling_rows(content);
}

}  // namespace vantelo::authoring
