#include "platform/connection_owner.h"

// Before the headers that build on its types.
#include <windows.h>

#include <iphlpapi.h>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

using windows::Handle;

// AF_INET6, which the socket header that <windows.h> brings lacks.
constexpr ULONG IPV6 = 23;

// The table of one address family's connections with their owning processes; empty when the system refuses it.
std::vector<char> connections(ULONG family, TCP_TABLE_CLASS kind = TCP_TABLE_OWNER_PID_CONNECTIONS) {
    std::vector<char> table;
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = GetExtendedTcpTable(table.empty() ? nullptr : table.data(), &size, FALSE, family, kind, 0);
        if (result == NO_ERROR) return table;
        if (result != ERROR_INSUFFICIENT_BUFFER) break;
        table.resize(size + 4096);  // connections may open meanwhile
        size = static_cast<DWORD>(table.size());
    }
    return {};
}

// The tables hold ports in the network's byte order in the low 16 bits.
bool port_is(DWORD stored, int port) {
    return ntohs(static_cast<u_short>(stored)) == port;
}

std::optional<DWORD> owner_of(int peer_port, int local_port) {
    if (const std::vector<char> table = connections(AF_INET); !table.empty()) {
        const auto* rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
        for (DWORD index = 0; index < rows->dwNumEntries; ++index) {
            const MIB_TCPROW_OWNER_PID& row = rows->table[index];
            if (row.dwLocalAddr == htonl(INADDR_LOOPBACK) && port_is(row.dwLocalPort, peer_port) &&
                row.dwRemoteAddr == htonl(INADDR_LOOPBACK) && port_is(row.dwRemotePort, local_port))
                return row.dwOwningPid;
        }
    }
    // A socket of the IPv6 family that reached the IPv4 address shows it mapped: ::ffff:127.0.0.1.
    UCHAR mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
    if (const std::vector<char> table = connections(IPV6); !table.empty()) {
        const auto* rows = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(table.data());
        for (DWORD index = 0; index < rows->dwNumEntries; ++index) {
            const MIB_TCP6ROW_OWNER_PID& row = rows->table[index];
            if (std::memcmp(row.ucLocalAddr, mapped, 16) == 0 && port_is(row.dwLocalPort, peer_port) &&
                std::memcmp(row.ucRemoteAddr, mapped, 16) == 0 && port_is(row.dwRemotePort, local_port))
                return row.dwOwningPid;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProcessId> loopback_listener(int port) {
    if (const std::vector<char> table = connections(AF_INET, TCP_TABLE_OWNER_PID_LISTENER); !table.empty()) {
        const auto* rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
        for (DWORD index = 0; index < rows->dwNumEntries; ++index) {
            const MIB_TCPROW_OWNER_PID& row = rows->table[index];
            const bool reachable = row.dwLocalAddr == htonl(INADDR_LOOPBACK) || row.dwLocalAddr == htonl(INADDR_ANY);
            // Process 0 is no owner: the table gives it where it cannot tell.
            if (reachable && port_is(row.dwLocalPort, port) && row.dwOwningPid != 0) return row.dwOwningPid;
        }
    }
    const UCHAR mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
    const UCHAR loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const UCHAR any[16] = {};
    if (const std::vector<char> table = connections(IPV6, TCP_TABLE_OWNER_PID_LISTENER); !table.empty()) {
        const auto* rows = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(table.data());
        for (DWORD index = 0; index < rows->dwNumEntries; ++index) {
            const MIB_TCP6ROW_OWNER_PID& row = rows->table[index];
            const bool reachable = std::memcmp(row.ucLocalAddr, mapped, 16) == 0 ||
                                   std::memcmp(row.ucLocalAddr, loopback, 16) == 0 ||
                                   std::memcmp(row.ucLocalAddr, any, 16) == 0;
            if (reachable && port_is(row.dwLocalPort, port) && row.dwOwningPid != 0) return row.dwOwningPid;
        }
    }
    return std::nullopt;
}

bool loopback_peer_is_same_user(int peer_port, int local_port) {
    const std::optional<DWORD> owner = owner_of(peer_port, local_port);
    if (!owner) return false;
    if (*owner == GetCurrentProcessId()) return true;
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *owner));
    if (!process) return false;
    return windows::runs_as_current_user(process.get());
}

}  // namespace vantelo::platform
