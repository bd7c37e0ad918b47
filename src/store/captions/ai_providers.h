// The chat-completion services that can write captions.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vantelo {

struct AiProviderPreset {
    QString key;
    QString label;
    // The stored settings can replace it.
    QString api_base;
    // The first is the default.
    QStringList models;
};

// In the order in which they are offered; the first is the fallback.
extern const std::vector<AiProviderPreset> AI_PROVIDER_PRESETS;

// Blanks and case do not matter. Null for an unknown key.
const AiProviderPreset* find_ai_provider(const QString& key);

}  // namespace vantelo
