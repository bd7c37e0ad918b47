// A configuration document from outside: loaded, repaired, saved and loaded again, and read by every section's store.
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "base/json.h"
#include "store/config/json_store.h"
#include "support/input_file.h"

using namespace vantelo;

namespace {

Json read_json(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return Json::parse(file.readAll().toStdString());
}

// A repaired document is read as the program reads it; a refusal with a reason is allowed, a crash is not.
void read_every_section(const QString& path) {
    try {
        const JsonStore store(path);
        (void)store.accounts();
        (void)store.groups();
        (void)store.group_proxy_bindings();
        (void)store.group_proxy_switches();
        (void)store.proxies();
        (void)store.max_workers();
        (void)store.headless();
        (void)store.proxy_service_config();
        (void)store.violation_settings();
        (void)store.poi_library();
    } catch (const std::exception&) {
    }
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
    read_every_section(path);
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
