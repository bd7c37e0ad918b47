#include "store/names.h"

#include "base/text.h"

namespace vantelo {

QStringList trimmed_names(const QStringList& names) {
    QStringList kept;
    for (const QString& name : names) {
        if (const QString trimmed = trim(name); !trimmed.isEmpty()) kept.append(trimmed);
    }
    return kept;
}

QStringList distinct_names(const QStringList& names) {
    QStringList kept = trimmed_names(names);
    kept.removeDuplicates();
    return kept;
}

}  // namespace vantelo
