#include "authoring/wizard/ui/ai_caption_page.h"

#include "authoring/wizard/ui/form_fields.h"
#include "base/error.h"
#include "base/text.h"
#include "shell/ui/widgets.h"
#include "store/captions/ai_providers.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

const QMap<QString, QString> AI_PROVIDER_TASK_SHORT_NAMES{
    {"deepseek", "DeepSeek"}, {"qwen", "通义千问"}, {"doubao", "豆包"}};

QString short_label(const QString& provider) {
    const AiProviderPreset* preset = find_ai_provider(provider);
    return AI_PROVIDER_TASK_SHORT_NAMES.value(provider, preset ? preset->label : "AI");
}

AiCaptionRequest caption_request(const AiCopywritingForm& form, const QStringList& files) {
    AiCaptionRequest request;
    request.theme = form.theme;
    request.audience = form.audience;
    request.tone = form.tone;
    request.count = files.size();
    request.length = form.length;
    request.topic_count = form.topic_count;
    request.required_words = form.required_words;
    request.forbidden_words = form.forbidden_words;
    request.custom_prompt = form.custom_prompt;
    if (form.by_filename) {
        for (const QString& file : files) request.video_names << media_file_name(file);
        request.video_names.removeAll({});
    }
    return request;
}

QString running_status(const std::vector<AiConnection>& models, const AiCaptionRequest& request) {
    QStringList labels;
    for (const AiConnection& model : models) labels << short_label(model.provider);
    const QString work = request.video_names.isEmpty()
                             ? fmt("正在生成与 {} 个视频对应的文案；", request.count)
                             : fmt("正在按 {} 个视频文件名逐条生成；", request.video_names.size());
    return work + fmt("已选择 {} 个模型平均分批：{}。", labels.size(), labels.join("、"));
}

}  // namespace

AiCaptionPage::AiCaptionPage(const WizardContext& context, TaskDraft& draft, CaptionPoolPanel& pool)
    : context_(context),
      draft_(draft),
      form_(draft.settings.ai_copywriting),
      pool_(pool),
      generate_button_(make_button({}, "primary", this, &AiCaptionPage::generate_ai_copywriting_preview)),
      status_(make_note("请先在“系统设置 → AI文案接口”中选择平台、模型并保存 API Key。")) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 12, 6, 12);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    for (const int column : {1, 3}) grid->setColumnStretch(column, 1);
    add_form_fields(grid);
    first_labels_ << make_label("参与生成模型");
    grid->addWidget(first_labels_.back(), 6, 0);
    grid->addLayout(build_model_boxes(), 6, 1, 1, 3);
    grid->addWidget(generate_button_, 7, 0, 1, 2);
    grid->addWidget(status_, 7, 2, 1, 2);
    grid->addWidget(progress_, 8, 0, 1, 4);
    progress_->setMinimumHeight(32);
    show_progress(0, "等待生成");
    set_generating(false);
    refresh_ai_model_choices();
}

bool AiCaptionPage::event(QEvent* event) {
    // The two fields of a row share its room, but neither so little that it cuts its example short. Measured in the
    // type that the style sheet gives them.
    if (event->type() == QEvent::Polish) {
        for (QLineEdit* field : whole_hint_fields_) {
            field->ensurePolished();
            const QFontMetrics metrics = field->fontMetrics();
            const int beside_text = field->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
            field->setMinimumWidth(metrics.horizontalAdvance(field->placeholderText()) + beside_text + 2);
        }
    }
    return QWidget::event(event);
}

AiCaptionPage::~AiCaptionPage() {
    if (generation_.running()) generation_.cancel();
}

void AiCaptionPage::add_form_fields(QGridLayout* grid) {
    auto add = [this, grid, place = 0](const QString& label, QWidget* control, int span = 1) mutable {
        control->setAccessibleName(label);
        QLabel* caption = make_label(label);
        if (place % 2 == 0) first_labels_ << caption;
        grid->addWidget(caption, place / 2, place % 2 * 2);
        grid->addWidget(control, place / 2, place % 2 * 2 + 1, 1, span);
        ++place;
    };
    add("主题/产品", whole_hint_fields_.emplace_back(bound_line(form_.theme, "产品、门店、活动或视频主题")));
    add("目标人群", whole_hint_fields_.emplace_back(bound_line(form_.audience, "例如：宝妈、游客、本地生活用户")));
    add("语气", bound_combo(form_.tone, {"自然真诚", "种草推荐", "专业可信", "轻松幽默", "简洁直接"}));
    add("文案字数", bound_spin(form_.length, 20, 500));
    add("话题数量", bound_spin(form_.topic_count, 1, 10));
    add("视频/文案数量", build_media_count());
    add("必须包含", bound_line(form_.required_words, "多个词用逗号分隔"));
    add("禁止使用", bound_line(form_.forbidden_words, "多个词用逗号分隔"));
    add("补充提示词",
        bound_line(form_.custom_prompt, "补充语气、卖点或格式要求；例如：每条文案包含 @12345678（推荐抖音号）"), 3);
    grid->addWidget(bound_check(form_.by_filename, "按每个视频文件名逐条生成宣传文案与话题，并写入对应视频行"), 5, 0, 1,
                    4);
}

QWidget* AiCaptionPage::build_media_count() {
    auto* count = new QLineEdit;
    count->setReadOnly(true);
    count->setPlaceholderText("由第 3 步读取的视频数量自动决定");
    connect(&draft_, &TaskDraft::changed, count, [this, count] {
        count->setText(
            fmt("{} 条（与{}任务数量一致）", draft_.files().size(), draft_.local_images() ? "图文" : "视频"));
    });
    return count;
}

QLayout* AiCaptionPage::build_model_boxes() {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const AiProviderPreset& preset : AI_PROVIDER_PRESETS) {
        auto* box = new QCheckBox;
        box->setMinimumHeight(38);
        connect(box, &QCheckBox::clicked, this, &AiCaptionPage::store_model_choices);
        model_boxes_.emplace_back(preset.key, box);
        row->addWidget(box);
    }
    row->addStretch();
    return row;
}

void AiCaptionPage::refresh_ai_model_choices() {
    for (const auto& [provider, box] : model_boxes_) {
        const AiCopywritingConfig config = context_.store.ai_copywriting_config(provider);
        const bool configured = config.api_key_saved;
        box->setText(short_label(provider) + (configured ? "" : "（未配置）"));
        box->setToolTip(
            plain_tool_tip(fmt("{}\n模型：{}\n{}", config.provider_label, first_non_empty({config.model, "未选择模型"}),
                               configured ? "状态：已配置，可参与生成" : "状态：未配置 API Key")));
        box->setEnabled(configured);
        box->setChecked(configured && (!form_.model_providers || form_.model_providers->contains(provider)));
    }
    store_model_choices();
}

void AiCaptionPage::store_model_choices() {
    form_.model_providers.emplace();
    for (const auto& [provider, box] : model_boxes_) {
        if (box->isChecked()) form_.model_providers->append(provider);
    }
}

std::vector<AiConnection> AiCaptionPage::selected_ai_model_configs() const {
    std::vector<AiConnection> models;
    for (const QString& provider : *form_.model_providers) {
        const AiCopywritingConfig config = context_.store.ai_copywriting_config(provider, true);
        if (!config.api_key.isEmpty()) models.push_back({provider, config.api_key, config.api_base, config.model});
    }
    return models;
}

void AiCaptionPage::generate_ai_copywriting_preview() {
    Prompts& prompts = context_.prompts;
    if (generation_.running()) return prompts.information("正在生成", "AI 文案正在生成，请稍候。");
    std::vector<AiConnection> models;
    try {
        refresh_ai_model_choices();
        models = selected_ai_model_configs();
    } catch (const std::exception& error) {
        return prompts.warning("生成失败", error_message(error));
    }
    if (models.empty()) {
        return prompts.warning("尚未选择可用模型",
                               "请先到“系统设置 → AI文案接口”保存 API Key，然后在这里勾选至少一个参与生成的模型。");
    }
    const AiCaptionRequest request = caption_request(form_, draft_.files());
    if (request.count == 0) {
        return prompts.warning("尚未选择视频", "请先在第 3 步选择视频素材；AI 文案数量将自动与视频数量一致。");
    }
    if (form_.by_filename && request.video_names.isEmpty()) {
        return prompts.warning("尚未选择视频", "请先在第 3 步选择本地或云端视频，再按视频文件名生成文案。");
    }
    start_generation(models, request);
}

void AiCaptionPage::start_generation(const std::vector<AiConnection>& models, const AiCaptionRequest& request) {
    set_generating(true);
    show_progress(1, "正在准备");
    status_->setText(running_status(models, request));
    // `this` is only handed back to the interface thread, where reports to a closed wizard are dropped.
    auto work = [this, models, request = request,
                 ca_file = context_.endpoints.ca_file](const BackgroundJob& job) mutable {
        job.post([this] { show_progress(3, "正在准备生成任务…"); });
        request.stop = job.stop();
        request.progress_callback = [this, &job](int done, int total) {
            job.post([=, this] { ai_copywriting_progressed(done, total); });
        };
        return generate_ai_copywriting_distributed(net::HttpClient(ca_file), models, request);
    };
    generation_ = BackgroundJob::start(
        this, std::move(work), [this](const CaptionPool& items) { ai_copywriting_succeeded(items); },
        [this](const std::exception& error) { ai_copywriting_failed(error_message(error)); });
}

void AiCaptionPage::ai_copywriting_progressed(int done, int total) {
    total = std::max(total, 1);
    done = std::clamp(done, 0, total);
    show_progress(std::max(done * 100 / total, 3), fmt("已完成 {}/{} 条文案", done, total));
}

void AiCaptionPage::ai_copywriting_succeeded(const CaptionPool& items) {
    pool_.set_copywriting_items(items);
    status_->setText(fmt("已生成 {} 条真实 AI 文案，可在下方继续修改。", items.size()));
    show_progress(100, fmt("生成完成：{}/{} 条", items.size(), draft_.files().size()));
    set_generating(false);
}

void AiCaptionPage::ai_copywriting_failed(const QString& message) {
    status_->setText("生成失败，请检查系统设置中的接口配置。");
    progress_->setFormat("生成失败");
    set_generating(false);
    context_.prompts.warning("AI 文案生成失败", message);
}

void AiCaptionPage::show_progress(int percent, const QString& text) {
    progress_->setValue(percent);
    progress_->setFormat(fmt("{}  {}%", text, percent));
}

void AiCaptionPage::set_generating(bool generating) {
    generate_button_->setEnabled(!generating);
    generate_button_->setText(generating ? "AI 正在生成，请稍候…" : "使用已配置接口生成 AI 文案");
}

}  // namespace vantelo::authoring
