// Has chat-completion services write captions. Both operations block, and return every caption or throw.
#pragma once

#include <functional>

#include "net/http_client.h"
#include "store/captions/caption_item.h"

namespace vantelo {

// One provider with its key revealed.
struct AiConnection {
    QString provider;
    QString api_key;
    // Empty: the provider's default.
    QString api_base;
    QString model;
};

struct AiCaptionRequest {
    QString theme;
    QString audience;
    QString tone;
    // Replaced by the number of video names when there are any.
    int count = 1;
    // The most characters of a caption.
    int length = 100;
    int topic_count = 3;
    // Separated by commas or blanks.
    QString required_words;
    QString forbidden_words;
    QString custom_prompt;
    // Each gets a caption of its own that is bound to it.
    QStringList video_names;
    // For connecting, and for each wait for data.
    Seconds timeout = 120s;
    // Called from several threads at once by the distributed operation.
    std::function<void(int done, int total)> progress_callback;
    // Ends the generation with StoppedError.
    StopToken stop;
};

CaptionPool generate_ai_copywriting(const net::HttpClient& http, const AiConnection& connection,
                                    const AiCaptionRequest& request);

// Splits the rows over the providers, four at a time, and hands a failed provider's share to one that worked.
CaptionPool generate_ai_copywriting_distributed(const net::HttpClient& http, const std::vector<AiConnection>& configs,
                                                const AiCaptionRequest& request);

// The request with its numbers held to their ranges and its video names reduced to file names.
AiCaptionRequest normalized(AiCaptionRequest request);

}  // namespace vantelo
