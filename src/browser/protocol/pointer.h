// Real mouse input, at a point of a session's viewport.
#pragma once

#include <QPointF>

#include "browser/protocol/session.h"

namespace vantelo::browser {

void click_pointer(const Session& session, const QPointF& point);

}  // namespace vantelo::browser
