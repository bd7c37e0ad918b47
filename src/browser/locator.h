// Describes elements to look for. Values are matched literally, whatever quotes or backslashes they hold.
#pragma once

#include <QString>

#include "base/json.h"

namespace vantelo::browser {

class Locator {
public:
    static Locator css(const QString& selector);
    // Relative to where the search starts: "./div", ".//span", "ancestor::label", "..".
    static Locator xpath(const QString& path);
    static Locator id(const QString& id);
    static Locator role(const QString& role);

    // These three look at the class attribute as one text. For one class among several, use css(".name").
    static Locator class_is(const QString& text);
    static Locator class_prefix(const QString& text);
    static Locator class_contains(const QString& text);

    static Locator attribute(const QString& name, const QString& value);
    static Locator attribute_prefix(const QString& name, const QString& value);
    static Locator attribute_contains(const QString& name, const QString& value);

    // The innermost elements whose text, trimmed and with runs of white space as one blank, equals or contains
    // `text`. Hidden elements count; scripts and style sheets do not.
    static Locator text(const QString& text);
    static Locator text_contains(const QString& text);

    // Narrow the matches down: css("button").with_text("发布").displayed()
    Locator with_text(const QString& text) const;
    Locator containing_text(const QString& text) const;
    Locator displayed() const;

    // For messages.
    QString describe() const;
    const Json& to_json() const { return query_; }

private:
    Locator(const char* kind, const QString& value);
    Locator with(const char* key, Json value) const;

    Json query_;
};

}  // namespace vantelo::browser
