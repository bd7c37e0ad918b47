#include "browser/protocol/pointer.h"

namespace vantelo::browser {
namespace {

Command mouse_event(const char* type, const QPointF& point) {
    return {"Input.dispatchMouseEvent", {{"type", type}, {"x", point.x()}, {"y", point.y()}}};
}

Command left_button_event(const char* type, const QPointF& point, int buttons_held) {
    Command command = mouse_event(type, point);
    command.parameters.update({{"button", "left"}, {"buttons", buttons_held}, {"clickCount", 1}});
    return command;
}

}  // namespace

void click_pointer(const Session& session, const QPointF& point) {
    session.call_all({mouse_event("mouseMoved", point), left_button_event("mousePressed", point, 1),
                      left_button_event("mouseReleased", point, 0)});
}

void click_pointer(const Session& session, const QPointF& point, const std::function<void()>& pressed) {
    session.call_all({mouse_event("mouseMoved", point), left_button_event("mousePressed", point, 1)});
    pressed();
    session.call_all({left_button_event("mouseReleased", point, 0)});
}

}  // namespace vantelo::browser
