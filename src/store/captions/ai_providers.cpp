#include "store/captions/ai_providers.h"

#include "base/text.h"

namespace vantelo {

const std::vector<AiProviderPreset> AI_PROVIDER_PRESETS = {
    {"deepseek", "DeepSeek API", "https://api.deepseek.com", {"deepseek-v4-flash", "deepseek-v4-pro"}},
    {"qwen",
     "阿里云百炼·通义千问",
     "https://dashscope.aliyuncs.com/compatible-mode/v1",
     {"qwen-flash", "qwen-plus", "qwen-max"}},
    {"doubao", "豆包 API（火山方舟）", "https://ark.cn-beijing.volces.com/api/v3", {"doubao-seed-2-0-mini-260428"}},
};

const AiProviderPreset* find_ai_provider(const QString& key) {
    const auto found = std::ranges::find(AI_PROVIDER_PRESETS, trim(key).toLower(), &AiProviderPreset::key);
    return found == AI_PROVIDER_PRESETS.end() ? nullptr : &*found;
}

}  // namespace vantelo
