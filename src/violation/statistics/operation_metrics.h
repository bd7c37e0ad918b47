// Reads an account's operation figures out of the text of the data centre.
#pragma once

#include <QDateTime>

#include "base/error.h"
#include "base/json.h"

namespace vantelo::violation {

struct MetricsParseError : RuntimeError {
    using RuntimeError::RuntimeError;
};

// The record as the statistics service takes it; a figure that the page lacks is null.
// Throws MetricsParseError when it has none at all.
Json parse_operation_page(const QString& page_text, const QString& period_type, const QString& account_uid,
                          const QDateTime& now);

// Equal for two records with the same figures.
Json metrics_signature(Json record);

}  // namespace vantelo::violation
