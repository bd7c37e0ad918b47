// A configuration document from outside, with or without a backup beside it: loaded, repaired, saved and loaded again.
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "base/json.h"
#include "store/config/config_document.h"
#include "support/input_file.h"

using namespace vantelo;

namespace {

Json read_json(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return Json::parse(file.readAll().toStdString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::clear_scratch();
    const QString path = fuzz::write_input("config.json", data, size);
    try {
        ConfigDocument document(path);
    } catch (const std::exception&) {
        return 0;
    }
    // Once loaded, the document on disk is whole, and loading it again changes nothing.
    const Json saved = read_json(path);
    try {
        ConfigDocument again(path);
    } catch (const std::exception&) {
        std::abort();
    }
    if (read_json(path) != saved) std::abort();
    return 0;
}
