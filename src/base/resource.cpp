#include "base/resource.h"

#include <QFile>

#include "base/error.h"

namespace vantelo {

QString resource_text(const QString& path) {
    QFile file(":/" + path);
    if (!file.open(QIODevice::ReadOnly)) throw FileNotFoundError("程序内置资源缺失：" + path);
    return QString::fromUtf8(file.readAll());
}

}  // namespace vantelo
