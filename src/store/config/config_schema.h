// The shape of the configuration document, and the repairs that bring any older or hand-edited one into it.
#pragma once

#include <QString>

#include "base/json.h"

namespace vantelo {

inline constexpr int CONFIG_SCHEMA_VERSION = 3;

// Every known section, in the order in which they are written.
Json default_config();

// Throws RuntimeError when this version must not touch the document.
void require_supported_config(const Json& document);

// Afterwards every known section has its type and is consistent. Unknown sections and keys stay.
void repair_config(Json& document);

}  // namespace vantelo
