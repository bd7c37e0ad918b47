#include "store/config/settings_store.h"

#include <QUrl>

#include "base/error.h"
#include "store/captions/ai_providers.h"
#include "store/config/json_edits.h"
#include "store/protected_secret.h"

namespace vantelo {
namespace {

const QStringList RETIRED_DOUBAO_MODELS = {"doubao-seed-2-0-pro-260215", "doubao-seed-2-0-lite-260215"};

QString base_address(const QString& typed) {
    return trim_right(trim(typed), "/");
}

// Keys and passwords travel to these addresses, so plain HTTP may not leave this machine.
bool is_secure_or_local(const QString& address) {
    const QUrl url(address);
    const bool local = QStringList{"localhost", "127.0.0.1", "::1"}.contains(url.host());
    return url.scheme() == "https" || (local && url.scheme() == "http");
}

QString model_of(const Json& saved, const AiProviderPreset& preset) {
    const QString model = trimmed_text(saved, "model");
    const bool retired = preset.key == "doubao" && RETIRED_DOUBAO_MODELS.contains(model);
    return model.isEmpty() || retired ? preset.models.value(0) : model;
}

}  // namespace

int SettingsStore::max_workers() const {
    const auto lock = locked();
    return to_int(member(section("settings"), "max_workers"), MAX_WORKERS_LIMIT);
}

void SettingsStore::set_max_workers(int count) {
    const auto lock = locked();
    section("settings")["max_workers"] = std::clamp(count, 1, MAX_WORKERS_LIMIT);
    save_change();
}

bool SettingsStore::headless() const {
    const auto lock = locked();
    return to_bool(member(section("settings"), "headless"), true);
}

void SettingsStore::set_headless(bool headless) {
    const auto lock = locked();
    section("settings")["headless"] = headless;
    save_change();
}

QString SettingsStore::last_chosen_folder() const {
    const auto lock = locked();
    return trimmed_text(section("settings"), "last_chosen_folder");
}

void SettingsStore::set_last_chosen_folder(const QString& folder) {
    const auto lock = locked();
    if (trimmed_text(section("settings"), "last_chosen_folder") == folder) return;
    section("settings")["last_chosen_folder"] = folder;
    save_change();
}

ProxyServiceConfig SettingsStore::proxy_service_config() const {
    const auto lock = locked();
    const Json& settings = section("settings");
    return {to_bool(member(settings, "proxy_service_enabled"), true),
            first_non_empty({trimmed_text(settings, "proxy_service_url"), DEFAULT_PROXY_SERVICE_URL}),
            first_non_empty({trimmed_text(settings, "managed_proxy_username"), MANAGED_PROXY_USERNAME})};
}

void SettingsStore::set_proxy_service_config(const ProxyServiceConfig& config) {
    const QString url = base_address(config.url);
    if (url.isEmpty()) throw ValueError("请填写代理授权服务地址。");
    if (!is_secure_or_local(url)) throw ValueError("本地测试可使用 HTTP；正式代理授权服务必须使用 HTTPS。");

    const auto lock = locked();
    section("settings")
        .update({{"proxy_service_enabled", config.enabled},
                 {"proxy_service_url", url},
                 {"managed_proxy_username", first_non_empty({trim(config.managed_username), MANAGED_PROXY_USERNAME})}});
    save_change();
}

AiCopywritingConfig SettingsStore::ai_copywriting_config(const QString& provider, bool reveal_key) const {
    const auto lock = locked();
    const Json& ai = member(section("settings"), "ai_copywriting");
    const AiProviderPreset* named = find_ai_provider(first_non_empty({provider, trimmed_text(ai, "provider")}));
    const AiProviderPreset& preset = named ? *named : AI_PROVIDER_PRESETS.front();
    const Json& saved = member(member(ai, "providers"), preset.key);
    const QString secret = trimmed_text(saved, "api_key_protected");
    return {.provider = preset.key,
            .provider_label = preset.label,
            .api_base = first_non_empty({trimmed_text(saved, "api_base"), preset.api_base}),
            .model = model_of(saved, preset),
            .api_key_saved = !secret.isEmpty(),
            .api_key = reveal_key ? unprotect_local_secret(secret) : QString()};
}

AiCopywritingConfig SettingsStore::set_ai_copywriting_config(const AiCopywritingUpdate& update) {
    const AiProviderPreset* preset = find_ai_provider(update.provider);
    const QString api_base = base_address(update.api_base);
    const QString model = trim(update.model);
    if (!preset) throw ValueError("请选择 DeepSeek、阿里云百炼或豆包 API。");
    if (api_base.isEmpty()) throw ValueError("请填写 API 地址。");
    if (model.isEmpty()) throw ValueError("请选择或填写模型名称。");
    if (!is_secure_or_local(api_base)) throw ValueError("正式 AI 接口必须使用 HTTPS；本机接口可使用 HTTP。");
    const QString secret = update.clear_api_key ? QString() : protect_local_secret(trim(update.api_key));

    const auto lock = locked();
    Json& ai = section("settings")["ai_copywriting"];
    ai["provider"] = preset->key;
    Json& saved = object_under(ai["providers"], preset->key);
    saved.update({{"api_base", api_base}, {"model", model}});
    if (update.clear_api_key) saved.erase("api_key_protected");
    if (!secret.isEmpty()) saved["api_key_protected"] = secret;
    save_change();
    return ai_copywriting_config(preset->key);
}

Json SettingsStore::violation_settings() const {
    const auto lock = locked();
    return section("violation_settings");
}

void SettingsStore::set_violation_settings(const Json& settings) {
    const auto lock = locked();
    section("violation_settings") = as_object(settings);
    save_change();
}

}  // namespace vantelo
