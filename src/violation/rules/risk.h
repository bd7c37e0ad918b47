// The ways in which the platform restricts a work, and the page texts that reveal them.
#pragma once

#include <QStringList>
#include <optional>
#include <vector>

namespace vantelo::violation {

// The work search never returns a private work, so it can only be recorded.
inline const QString RISK_PRIVATE = "私密";

struct RiskPattern {
    QString risk_type;
    QStringList markers;
};
// In the order of classification.
extern const std::vector<RiskPattern> RISK_PATTERNS;

// A phrase that holds a marker and yet is no finding, with an example of it.
struct RiskException {
    const char* example;
    const char* pattern;
};
extern const std::vector<RiskException> RISK_EXCEPTIONS;

struct Risk {
    QString type;
    QString reason;
};
// A restriction now in force on the work: the first marker, in table order, that stands outside every exception.
std::optional<Risk> classify_risk(const QString& text);

// Whether the text holds a marker of this type outside every exception. An empty type accepts every text.
bool shows_risk(const QString& text, const QString& risk_type);

// "{audit result}；{violation}" out of the text of a review notice; `fallback` when it has neither.
QString extract_review_summary(const QString& notice, const QString& fallback = {});

}  // namespace vantelo::violation
