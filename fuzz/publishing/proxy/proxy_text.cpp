// A proxy text as an operator pastes it.
#include <QString>
#include <cstdlib>

#include "publishing/proxy/proxy_text.h"

using namespace vantelo::publishing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        const ParsedProxyText proxy = parse_proxy_text(text);
        if (proxy.host.isEmpty() || !is_valid_port(proxy.port)) std::abort();
        require_supported_proxy_protocol(proxy.protocol);
    } catch (const std::exception&) {
    }
    return 0;
}
