// CSV text from outside, as UTF-8.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "xlsx/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const QStringList& record : vantelo::xlsx::parse_csv(text))
        if (record.isEmpty()) std::abort();  // an empty line gives no record at all
    return 0;
}
