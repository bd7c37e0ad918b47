#include "standin/saved_state.h"

#include <QFile>

#include "base/error.h"
#include "platform/files.h"

namespace vantelo::test {

SavedState::SavedState(QString file) : file_(std::move(file)) {
    if (file_.isEmpty() || !QFile::exists(file_)) return;
    if (const auto saved = try_parse_json(platform::read_file(file_)); saved && saved->is_object()) earlier_ = *saved;
}

void SavedState::start(HttpServer& server) const {
    if (const int port = to_int(member(earlier_, "port"), 0); port > 0) {
        try {
            return server.start(port);
        } catch (const IoError&) {
            // Taken by now: the installation gets the new address with the endpoints.
        }
    }
    server.start();
}

void SavedState::write(const HttpServer& server, Json state) const {
    if (file_.isEmpty()) return;
    state["port"] = server.port();
    platform::write_file_atomically(file_, dump_json(state, 2));
}

}  // namespace vantelo::test
