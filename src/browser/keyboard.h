// Real key and text input, which goes to whatever has the focus.
#pragma once

#include <QString>
#include <memory>

#include "base/event.h"

namespace vantelo::browser {

class Session;

enum class Key { Enter, Backspace, Delete, Escape, Tab, Space, Home, End, Left, Up, Right, Down, SelectAll };

class Keyboard {
public:
    explicit Keyboard(std::shared_ptr<Session> session) : session_(std::move(session)) {}

    void press(Key key) const;
    // One key for each code point, with a pause after each; a line break presses Enter.
    void type_keys(const QString& text, Seconds interval = 0s) const;
    // All at once, like an input method: input events, but no key events.
    void insert_text(const QString& text) const;

private:
    std::shared_ptr<Session> session_;
};

}  // namespace vantelo::browser
