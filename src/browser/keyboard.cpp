#include "browser/keyboard.h"

#include "base/text.h"
#include "browser/protocol/session.h"

namespace vantelo::browser {
namespace {

constexpr int CONTROL_HELD = 2;

struct Stroke {
    QString key;
    QString code;
    int virtual_key = 0;
    // What it types.
    QString text;
    int modifiers = 0;
};

Stroke stroke_of(Key key) {
    static const std::map<Key, Stroke> STROKES{
        {Key::Enter, {"Enter", "Enter", 13, "\r"}},
        {Key::Backspace, {"Backspace", "Backspace", 8}},
        {Key::Delete, {"Delete", "Delete", 46}},
        {Key::Escape, {"Escape", "Escape", 27}},
        {Key::Tab, {"Tab", "Tab", 9}},
        {Key::Space, {" ", "Space", 32, " "}},
        {Key::Home, {"Home", "Home", 36}},
        {Key::End, {"End", "End", 35}},
        {Key::Left, {"ArrowLeft", "ArrowLeft", 37}},
        {Key::Up, {"ArrowUp", "ArrowUp", 38}},
        {Key::Right, {"ArrowRight", "ArrowRight", 39}},
        {Key::Down, {"ArrowDown", "ArrowDown", 40}},
        {Key::SelectAll, {"a", "KeyA", 'A', {}, CONTROL_HELD}},
    };
    return STROKES.at(key);
}

Stroke stroke_of(const QString& character) {
    if (character == "\n" || character == "\r") return stroke_of(Key::Enter);
    if (character == " ") return stroke_of(Key::Space);
    const QChar upper = character[0].toUpper();
    if (upper >= 'A' && upper <= 'Z') return {character, "Key" + QString(upper), upper.unicode(), character};
    if (upper >= '0' && upper <= '9') return {character, "Digit" + character, upper.unicode(), character};
    return {character, {}, 0, character};
}

void strike(const Session& session, const Stroke& stroke) {
    const auto event = [&](const char* type, const QString& text) {
        return Command{"Input.dispatchKeyEvent",
                       {{"type", type},
                        {"key", stroke.key},
                        {"code", stroke.code},
                        {"windowsVirtualKeyCode", stroke.virtual_key},
                        {"modifiers", stroke.modifiers},
                        {"text", text}}};
    };
    session.call_all({event(stroke.text.isEmpty() ? "rawKeyDown" : "keyDown", stroke.text), event("keyUp", {})});
}

}  // namespace

void Keyboard::press(Key key) const {
    strike(*session_, stroke_of(key));
}

void Keyboard::type_keys(const QString& text, Seconds interval) const {
    for (const QString& character : split_chars(QString(text).replace("\r\n", "\n"))) {
        strike(*session_, stroke_of(character));
        if (interval > 0s) session_->pacer().pause(interval);
    }
}

void Keyboard::insert_text(const QString& text) const {
    session_->call({"Input.insertText", {{"text", text}}});
}

}  // namespace vantelo::browser
