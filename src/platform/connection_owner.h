// Who holds the other end of a TCP connection on the loopback address.
#pragma once

#include <optional>

#include "platform/process.h"

namespace vantelo::platform {

// Whether the connection from 127.0.0.1:`peer_port` to 127.0.0.1:`local_port` (the end that this process accepted)
// was opened by the user this process runs as. Linux reads the owner of the peer's socket from the kernel's table of
// connections; Windows, the user of the process that owns the peer's end. False when the peer's end is not found, as
// after it closed. Never throws.
bool loopback_peer_is_same_user(int peer_port, int local_port);

// The process that listens for TCP connections on `port` of the loopback address or of every address. Nothing when
// none listens or the system keeps its owner from us, as for another user's process on Linux. Never throws.
std::optional<ProcessId> loopback_listener(int port);

}  // namespace vantelo::platform
