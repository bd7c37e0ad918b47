// Real mouse input, at a point of a session's viewport.
#pragma once

#include <functional>

#include <QPointF>

#include "browser/protocol/session.h"

namespace vantelo::browser {

void click_pointer(const Session& session, const QPointF& point);
// The same, running `pressed` between the press of the button and its release, which is what makes a click.
void click_pointer(const Session& session, const QPointF& point, const std::function<void()>& pressed);

}  // namespace vantelo::browser
