// Gives each account a remote-debugging port of its own.
#pragma once

#include <set>

#include "store/config/json_store.h"

namespace vantelo::publishing {

inline constexpr int DOUYIN_DEBUG_PORT_START = 8555;
inline constexpr int DOUYIN_DEBUG_PORT_END = 8999;

// Both ends included.
struct DebugPortRange {
    int first = DOUYIN_DEBUG_PORT_START;
    int last = DOUYIN_DEBUG_PORT_END;

    bool contains(int port) const { return port >= first && port <= last; }
};

// The lowest port on which nothing listens. Throws RuntimeError.
int free_port(const DebugPortRange& range = {}, const std::set<int>& excluded = {});
// The same, among the ports that no stored account of another profile holds.
int free_port_for_profile(const JsonStore& store, const QString& profile_dir, const DebugPortRange& range = {});

// The account, moved to a free port and saved when its own lies outside the range or anything but its own Chrome
// listens on it. Takes up to a second. Throws RuntimeError.
[[nodiscard]] Account ensure_debug_port(JsonStore& store, Account account, const DebugPortRange& range = {});

}  // namespace vantelo::publishing
