// The caption editor of a page that may replace it after any change. Each piece of text goes to the editor that is
// live at that moment, and stays only once the live editor shows it.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// The text that the caption editor will post: like its rendered text, but an emoji that the editor shows as a picture
// reads as the code that was typed for it. Throws browser::BrowserError.
QString caption_editor_text(const browser::Element& editor);

class LiveEditor {
public:
    // `find` gives the live editor, or nothing while there is none.
    using Finder = std::function<std::optional<browser::Element>()>;

    LiveEditor(const StepContext& step, Finder find) : step_(step), find_(std::move(find)) {}

    // Throws browser::BrowserError when there is no editor.
    browser::Element now() const;
    void clear() const;
    // Line by line; a line that the page dropped is typed again into the live editor. Throws browser::BrowserError
    // when the editor does not end up holding the text.
    void type(const QString& text) const;
    // The topic, closed by a blank before the line break, so that an open suggestion list cannot take the line break
    // as the choice of one of its entries. Throws browser::BrowserError when the page replaced the topic.
    void type_topic(const QString& word) const;
    // The editor's text without blanks and line breaks.
    QString bare_text() const;
    // With the emoji pictures by their codes.
    QString text() const;

private:
    void type_line(const QString& line) const;

    const StepContext& step_;
    Finder find_;
};

}  // namespace vantelo::creator_page
