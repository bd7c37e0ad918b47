#include "browser/locator.h"

namespace vantelo::browser {

Locator::Locator(const char* kind, const QString& value) : query_({{"kind", kind}, {"value", value}}) {}

Locator Locator::with(const char* key, Json value) const {
    Locator narrowed = *this;
    narrowed.query_[key] = std::move(value);
    return narrowed;
}

Locator Locator::css(const QString& selector) {
    return {"css", selector};
}

Locator Locator::xpath(const QString& path) {
    return {"xpath", path};
}

Locator Locator::id(const QString& id) {
    return attribute("id", id);
}

Locator Locator::role(const QString& role) {
    return attribute("role", role);
}

Locator Locator::class_is(const QString& text) {
    return attribute("class", text);
}

Locator Locator::class_prefix(const QString& text) {
    return attribute_prefix("class", text);
}

Locator Locator::class_contains(const QString& text) {
    return attribute_contains("class", text);
}

Locator Locator::attribute(const QString& name, const QString& value) {
    return Locator("attribute", value).with("name", name);
}

Locator Locator::attribute_prefix(const QString& name, const QString& value) {
    return Locator("attribute_prefix", value).with("name", name);
}

Locator Locator::attribute_contains(const QString& name, const QString& value) {
    return Locator("attribute_contains", value).with("name", name);
}

Locator Locator::text(const QString& text) {
    return {"text", text};
}

Locator Locator::text_contains(const QString& text) {
    return {"text_contains", text};
}

Locator Locator::with_text(const QString& text) const {
    return with("with_text", text);
}

Locator Locator::containing_text(const QString& text) const {
    return with("containing_text", text);
}

Locator Locator::displayed() const {
    return with("displayed", true);
}

QString Locator::describe() const {
    QStringList parts{to_text(query_["kind"]) + "=" + to_text(query_["value"])};
    for (const auto& [key, value] : query_.items()) {
        if (key != "kind" && key != "value") parts << QString::fromStdString(key) + "=" + to_text(value);
    }
    return parts.join(' ');
}

}  // namespace vantelo::browser
