// The first bytes of a connection to the local relay, and the forms it makes of them for the upstream.
#include <QByteArray>
#include <cstdlib>

#include "publishing/proxy/relay_request.h"

using namespace vantelo::publishing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        const RelayRequest request(received);
        if (request.host().isEmpty() || request.port() < 1 || request.port() > 65535) std::abort();
        // Each form is one head, whose end is where the client's bytes behind its own head begin: nothing in the
        // request can end a head early and smuggle a second one to the upstream.
        const qsizetype behind = request.bytes_after_head().size();
        for (const QByteArray& head : {request.in_origin_form(), request.with_authorization("Basic dTpw")})
            if (head.indexOf(END_OF_HEAD) != head.size() - behind - END_OF_HEAD.size()) std::abort();
        const QByteArray connect = request.connect_head("Basic dTpw");
        if (connect.indexOf(END_OF_HEAD) != connect.size() - END_OF_HEAD.size()) std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
