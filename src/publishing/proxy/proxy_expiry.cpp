#include "publishing/proxy/proxy_expiry.h"

#include "base/error.h"
#include "base/text.h"

namespace vantelo::publishing {
namespace {

using Epoch = std::optional<double>;

Epoch epoch_of(const QDateTime& time) {
    return time.isValid() ? Epoch(static_cast<double>(time.toMSecsSinceEpoch()) / 1000) : std::nullopt;
}

Epoch read_epoch(const QString& text) {
    static const QRegularExpression DIGITS = regex("^[0-9]+$");
    constexpr double MILLISECONDS_ABOVE = 10'000'000'000;
    if (!text.contains(DIGITS)) return std::nullopt;
    const double value = text.toDouble();
    return value > MILLISECONDS_ABOVE ? value / 1000 : value;
}

Epoch read_iso(QString text) {
    static const QRegularExpression ISO = regex(R"(^\d{4}-\d\d-\d\d([T ]\d\d[\d:.,]*(Z|[+-][\d:]+)?)?$)");
    if (!text.contains(ISO)) return std::nullopt;
    return epoch_of(QDateTime::fromString(text.replace(' ', 'T'), Qt::ISODateWithMs));
}

Epoch search_date(const QString& text) {
    static const QRegularExpression DATE =
        regex(R"((\d{4})[-/年](\d{1,2})[-/月](\d{1,2})日?(?:\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?)");
    const QRegularExpressionMatch match = DATE.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const auto number = [&](int group) { return nfkc(match.captured(group)).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time = match.captured(4).isEmpty() ? QTime(23, 59, 59) : QTime(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        throw ValueError(fmt("代理有效期“{}”不是有效的日期，请更换代理或重新检测后再试。", text));
    return epoch_of(QDateTime(date, time));
}

}  // namespace

bool proxy_expired(const QString& expires_at, const Clock& clock) {
    const QString text = trim(expires_at);
    Epoch expiry = read_epoch(text);
    if (!expiry) expiry = read_iso(text);
    if (!expiry) expiry = search_date(text);
    return expiry && *expiry <= clock.epoch();
}

}  // namespace vantelo::publishing
