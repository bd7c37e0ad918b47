// What a stand-in keeps in a file between two starts on the same folder: its port, so that the addresses that the
// program saved on the first start still lead to it, and whatever the day changed.
#pragma once

#include "base/json.h"
#include "support/http_server.h"

namespace vantelo::test {

class SavedState {
public:
    // Without a file nothing is kept.
    explicit SavedState(QString file = {});

    // What the last write left, or an empty object.
    const Json& earlier() const { return earlier_; }
    // On the port of the earlier start while it is free, else on a free one.
    void start(HttpServer& server) const;
    bool keeps() const { return !file_.isEmpty(); }
    // Adds the server's port to the state.
    void write(const HttpServer& server, Json state) const;

private:
    QString file_;
    Json earlier_ = Json::object();
};

}  // namespace vantelo::test
