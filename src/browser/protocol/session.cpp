#include "browser/protocol/session.h"

namespace vantelo::browser {

Session::Session(std::shared_ptr<Connection> connection, std::string target, std::shared_ptr<Session> parent)
    : connection_(std::move(connection)),
      parent_(std::move(parent)),
      target_(std::move(target)),
      id_(connection_->attach(target_)) {}

Session::~Session() {
    connection_->detach(id_);
}

Json Session::call(Command command, std::optional<Seconds> limit) const {
    try {
        return connection_->call(id_, std::move(command), limit);
    } catch (const DisconnectedError&) {
        if (!parent_) throw;
        // A frame's session ends with the frame. That is a lost connection only when the tab is gone too.
        parent_->call({"Target.getTargetInfo"});
        throw ContextLostError();
    }
}

}  // namespace vantelo::browser
