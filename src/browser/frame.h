// A document: a page's own, or that of a frame inside it.
#pragma once

#include "browser/element.h"

namespace vantelo::browser {

// An inner frame's handle ends with its document: after that, calls throw ContextLostError.
class Frame : public Scope {
public:
    explicit Frame(std::shared_ptr<Subject> subject) : Scope(std::move(subject)) {}

    QString url() const;
    QString title() const;
    // "loading", "interactive" or "complete".
    QString ready_state() const;
    // As rendered; empty while there is no body.
    QString body_text() const;
    QString html() const;

    void scroll_by(int right, int down) const;

    // The frames below this one at any depth, those of other sites too, in document order.
    std::vector<Frame> frames() const;
};

}  // namespace vantelo::browser
