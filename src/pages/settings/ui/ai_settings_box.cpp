#include "pages/settings/ui/ai_settings_box.h"

#include "base/text.h"
#include "pages/settings/ui/form_parts.h"
#include "store/captions/ai_generation.h"
#include "store/captions/ai_providers.h"

namespace vantelo::pages {

using shell::make_button;

AiSettingsBox::AiSettingsBox(SettingsStore& store, net::HttpClient http, shell::Prompts& prompts)
    : QGroupBox("AI文案接口"),
      store_(store),
      http_(std::move(http)),
      prompts_(prompts),
      status_(make_status_line()),
      test_button_(make_button({}, {}, this, &AiSettingsBox::test_ai_copywriting_settings)) {
    for (const AiProviderPreset& preset : AI_PROVIDER_PRESETS) provider_->addItem(preset.label, preset.key);
    provider_->setCurrentIndex(std::max(provider_->findData(store_.ai_copywriting_config().provider), 0));
    model_->setEditable(true);
    model_->setInsertPolicy(QComboBox::NoInsert);
    model_->setMinimumContentsLength(28);
    api_base_->setPlaceholderText("平台的 OpenAI 兼容 API 地址");
    api_key_->setEchoMode(QLineEdit::Password);
    api_key_->setClearButtonEnabled(true);

    QFormLayout* form = make_form(
        this, {{"AI平台", provider_}, {"模型", model_}, {"API地址", api_base_}, {"API Key", api_key_}, {"", status_}});
    add_buttons(
        form, {make_button("保存AI接口设置", "primary", this, [this] { save_ai_copywriting_settings(true); }),
               test_button_, make_button("清除已保存密钥", "danger", this, &AiSettingsBox::clear_ai_copywriting_key)});
    connect(provider_, &QComboBox::currentTextChanged, this, &AiSettingsBox::ai_provider_changed);
    show_test_state({});
    ai_provider_changed();
}

AiCopywritingUpdate AiSettingsBox::typed_values(const QString& provider) const {
    return {.provider = provider,
            .api_base = trim(api_base_->text()),
            .model = trim(model_->currentText()),
            .api_key = api_key_->text()};
}

void AiSettingsBox::ai_provider_changed() {
    if (!shown_provider_.isEmpty()) drafts_[shown_provider_] = typed_values(shown_provider_);
    shown_provider_ = provider_->currentData().toString();
    const AiCopywritingConfig stored = store_.ai_copywriting_config(shown_provider_);
    const AiCopywritingUpdate draft = drafts_.take(shown_provider_);

    model_->clear();
    model_->addItems(find_ai_provider(shown_provider_)->models);
    model_->setEditText(first_non_empty({draft.model, stored.model}));
    api_base_->setText(first_non_empty({draft.api_base, stored.api_base}));
    api_key_->setText(draft.api_key);
    show_key_state(stored.api_key_saved);
    status_->setText(fmt(stored.api_key_saved ? "已保存 {} 配置。模型名称也可以直接输入自定义值。"
                                              : "尚未保存 {} 密钥；填写后点击“保存AI接口设置”。",
                         stored.provider_label));
}

void AiSettingsBox::show_key_state(bool saved) {
    api_key_->setPlaceholderText(saved ? "密钥已安全保存；留空表示继续使用原密钥" : "请输入该平台的 API Key");
}

std::optional<AiCopywritingConfig> AiSettingsBox::store_values(const AiCopywritingUpdate& values,
                                                               const QString& failure_title) {
    try {
        const AiCopywritingConfig stored = store_.set_ai_copywriting_config(values);
        api_key_->clear();
        show_key_state(stored.api_key_saved);
        return stored;
    } catch (const Error& error) {
        prompts_.warning(failure_title, error.message());
        return std::nullopt;
    }
}

bool AiSettingsBox::save_ai_copywriting_settings(bool announce) {
    const auto stored = store_values(typed_values(shown_provider_), "AI接口设置无效");
    if (!stored) return false;
    status_->setText(fmt("已保存：{} / {}。{}", stored->provider_label, stored->model,
                         stored->api_key_saved ? "API Key 已加密保存在本机。" : "尚未保存 API Key。"));
    if (announce) prompts_.information("保存成功", status_->text());
    return true;
}

void AiSettingsBox::clear_ai_copywriting_key() {
    const QString label = provider_->currentText();
    if (!prompts_.question("清除API Key", fmt("确认清除“{}”已保存在本机的 API Key 吗？", label))) return;
    AiCopywritingUpdate values = typed_values(shown_provider_);
    values.api_key.clear();
    values.clear_api_key = true;
    if (store_values(values, "清除失败")) status_->setText(fmt("已清除 {} 的 API Key。", label));
}

void AiSettingsBox::test_ai_copywriting_settings() {
    if (test_.running()) return prompts_.information("正在测试", "AI 接口正在测试，请稍候。");
    if (!save_ai_copywriting_settings(false)) return;
    try {
        const AiCopywritingConfig config = store_.ai_copywriting_config({}, true);
        if (config.api_key.isEmpty())
            return prompts_.warning("尚未配置API Key", "请填写并保存当前平台的 API Key 后再测试。");
        start_test(config);
    } catch (const Error& error) {
        prompts_.warning("测试失败", error.message());
    }
}

void AiSettingsBox::start_test(const AiCopywritingConfig& config) {
    const auto generate = [http = http_, config](const BackgroundJob& job) {
        return generate_ai_copywriting(http, {config.provider, config.api_key, config.api_base, config.model},
                                       {.theme = "AI接口连通性测试",
                                        .audience = "短视频创作者",
                                        .tone = "简洁直接",
                                        .count = 1,
                                        .length = 50,
                                        .topic_count = 1,
                                        .stop = job.stop()});
    };
    const auto succeeded = [this](const CaptionPool& items) {
        show_test_state("接口测试成功，已经收到真实模型响应。");
        prompts_.information("AI接口可用", "连接成功。\n\n示例文案：" + items.at(0).caption);
    };
    test_ = BackgroundJob::start(this, generate, succeeded, [this](const std::exception& error) {
        show_test_state("接口测试失败，请检查密钥、模型、余额和 API 地址。");
        if (!test_.stop().stop_requested()) prompts_.warning("AI接口测试失败", error_message(error));
    });
    show_test_state(fmt("正在连接 {} / {}…", config.provider_label, config.model));
}

void AiSettingsBox::show_test_state(const QString& status) {
    status_->setText(status);
    test_button_->setDisabled(test_.running());
    test_button_->setText(test_.running() ? "正在测试…" : "测试接口并生成示例");
}

}  // namespace vantelo::pages
