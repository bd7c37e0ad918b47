#include "browser/script.h"

#include "base/resource.h"
#include "base/text.h"
#include "browser/protocol/subject.h"

namespace vantelo::browser {

Script::Script(const QString& function, const QString& prelude)
    : declaration_(fmt("function(){if(!this.isConnected)throw'{}';{}\n;return(\n{}\n).apply(this,arguments)}",
                       DETACHED_MARK, prelude, trim_right(trim(function), ";"))
                       .toStdString()) {}

Script Script::load(const QString& resource, const QStringList& prelude_resources) {
    QStringList preludes;
    for (const QString& prelude : prelude_resources) preludes << resource_text(prelude);
    return Script(resource_text(resource), preludes.join('\n'));
}

}  // namespace vantelo::browser
