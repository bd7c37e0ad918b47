// One element of a page or frame: reading it, clicking it, typing into it and giving it files.
#pragma once

#include <QRectF>
#include <QStringList>

#include "browser/scope.h"

namespace vantelo::browser {

// Once the element has left its document, is_attached and is_displayed answer false and everything else throws
// StaleElementError. The browser's handle is released with the last copy.
class Element : public Scope {
public:
    explicit Element(std::shared_ptr<Subject> subject) : Scope(std::move(subject)) {}

    // 1 is the parent. Nothing above the root.
    std::optional<Element> ancestor(int levels = 1) const;
    // Equal for two handles of one element.
    qint64 identity() const;
    bool same_as(const Element& other) const { return identity() == other.identity(); }

    // As rendered, trimmed.
    QString text() const;
    // In lower case.
    QString tag() const;
    // Empty when it is missing.
    QString attribute(const QString& name) const;
    // What an input holds now; the text of an editable element.
    QString value() const;
    QString outer_html() const;
    // In CSS pixels from the corner of its frame's viewport.
    QRectF rect() const;
    bool is_attached() const;
    // It has a box, and no style hides it.
    bool is_displayed() const;
    // False also inside a disabled button.
    bool is_enabled() const;

    void scroll_into_view() const;
    // Does not wait: with the pointer when that would hit the element, else by script. Throws NotClickableError for
    // an element without a box.
    void click() const;
    // The element's own click(), which needs no box.
    void click_by_script() const;
    // With the pointer only, as soon as the element is enabled and nothing covers it. Throws NotClickableError, and
    // then nothing was clicked.
    void native_click(Seconds limit = 2s) const;
    // The same, running `pressed` once the button is down and before it is released.
    void native_click(Seconds limit, const std::function<void()>& pressed) const;

    // These act on the element when it is editable, else on the first input, text area or editor inside it.
    void focus() const;
    void blur() const;
    // Focuses too.
    void caret_to_end() const;
    void clear() const;
    // Adds at the end, with real input events; a line break presses Enter.
    void type(const QString& text) const;
    // clear, then type.
    void fill(const QString& text) const;

    // Clicks, and hands the files in this order to the chooser that opens. Throws BrowserTimeoutError when none opens
    // within `limit` (by default Timeouts::lookup), and FileNotFoundError, before the click, for a missing file.
    void choose_files(const QStringList& paths, std::optional<Seconds> limit = {}) const;
    // For a file input, hidden or not.
    void set_files(const QStringList& paths) const;
};

}  // namespace vantelo::browser
