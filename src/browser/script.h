// A JavaScript function to run in a page. Values reach it as arguments, never as part of its text.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace vantelo::browser {

// The source is one function expression, perhaps async, with comments above it if you like:
//   function (label, limit) { return visibleButtons(this).filter(...).length; }
// `this` is the element that it runs on, or the document of the page or frame (not in an arrow function).
// A prelude is plain declarations that the function can see; nothing of it reaches the page's globals.
class Script {
public:
    explicit Script(const QString& function, const QString& prelude = {});

    // Keep it in a static constant inside a function:
    //   static const auto STATE = Script::load("creator_page/scripts/state.js", {"creator_page/scripts/prelude.js"});
    static Script load(const QString& resource, const QStringList& prelude_resources = {});

    const std::string& declaration() const { return declaration_; }

private:
    std::string declaration_;
};

}  // namespace vantelo::browser
