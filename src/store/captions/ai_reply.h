// Makes caption items of what a chat-completion service answered, however loosely it kept to the asked form.
#pragma once

#include "store/captions/ai_generation.h"

namespace vantelo {

// The service's own explanation of a failure; empty when it gives none.
QString ai_error_message(const Json& reply);

// Applies the request's word lists and limits. Throws RuntimeError when the reply holds no readable content.
CaptionPool read_ai_reply(const Json& reply, const AiCaptionRequest& request, const QString& source);

// Gives each item one of `names`: the one that it returned, or else one that no item returned.
void bind_to_videos(CaptionPool& items, const QStringList& names);

}  // namespace vantelo
