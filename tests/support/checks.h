// GoogleTest with readable Qt values, and the checks that many tests need.
#pragma once

#include <gmock/gmock.h>
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <ostream>

#include "base/error.h"
#include "base/event.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.left(2000).toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "[\"" << texts.join("\", \"").toStdString() << "\"]";
}
inline std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << text.toStdString();
}

namespace vantelo::test {

using testing::AllOf;
using testing::ElementsAre;
using testing::Not;

// EXPECT_THAT(text, HasText("成功"))
MATCHER_P(HasText, part, "contains \"" + QString(part).toStdString() + "\"") {
    return QString(arg).contains(QString(part));
}

// The message of the `Kind` that `action` throws. Fails the test when it throws nothing.
template <typename Kind = Error, typename Action>
QString thrown_message(Action action) {
    try {
        action();
    } catch (const Kind& error) {
        return error_message(error);
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

// Runs the event loop until `condition` holds. The limit is generous because it only matters when a test fails.
bool eventually(const std::function<bool()>& condition, Seconds limit = 60s);

}  // namespace vantelo::test
