#include "platform/connection_owner.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>

namespace vantelo::platform {
namespace {

// The kernel writes each 32-bit word of an address as the hexadecimal number that its bytes make in memory order.
QByteArray kernel_hex(const unsigned char* bytes, int size) {
    QByteArray text;
    for (int word = 0; word < size; word += 4) {
        quint32 value = 0;
        std::memcpy(&value, bytes + word, 4);
        text += QByteArray::number(value, 16).rightJustified(8, '0').toUpper();
    }
    return text;
}

QByteArray endpoint(const QByteArray& address, int port) {
    return address + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

// The kernel's numbers of the TCP states in which a socket has lost its owner.
constexpr int TIME_WAIT = 6;
constexpr int CLOSED = 7;

// A socket that has closed, as in TIME_WAIT, belongs to no file any more, and the kernel shows it as uid 0: for a
// program that runs as root that would pass as its own.
bool has_live_owner(int state, quint64 inode) {
    return inode != 0 && state != TIME_WAIT && state != CLOSED;
}

// The uid column of the line whose local end is `local` and whose remote end is `remote`.
std::optional<uint> owner_in(const char* table, const QByteArray& local, const QByteArray& remote) {
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray rows = file.readAll();
    const int found = rows.indexOf(' ' + local + ' ' + remote + ' ');
    if (found < 0) return std::nullopt;
    const int end = rows.indexOf('\n', found);
    // From the local end on: local, remote, state, queues, timer, retransmits, uid, timeout, inode.
    const QList<QByteArray> fields = rows.mid(found, end < 0 ? -1 : end - found).simplified().split(' ');
    if (fields.size() <= 8) return std::nullopt;
    bool valid = false;
    const uint uid = fields[6].toUInt(&valid);
    if (!valid || !has_live_owner(fields[2].toInt(nullptr, 16), fields[8].toULongLong())) return std::nullopt;
    return uid;
}

// The owner of one socket, looked up by its four addresses and ports. The kernel finds it in its hash of connections,
// where a read of the whole table costs tens of milliseconds on a busy machine. Nothing when the socket is not found;
// an error when the system does not answer such questions.
std::optional<std::optional<uint>> owner_by_lookup(int family, const void* address, int address_size, int peer_port,
                                                   int local_port) {
    const int channel = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (channel < 0) return std::nullopt;
    const timeval limit{.tv_sec = 1, .tv_usec = 0};
    setsockopt(channel, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } question{};
    question.header.nlmsg_len = sizeof question;
    question.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    question.header.nlmsg_flags = NLM_F_REQUEST;  // one socket, not a walk through all
    question.request.sdiag_family = static_cast<__u8>(family);
    question.request.sdiag_protocol = IPPROTO_TCP;
    question.request.idiag_states = ~0U;
    question.request.id.idiag_sport = htons(static_cast<uint16_t>(peer_port));
    question.request.id.idiag_dport = htons(static_cast<uint16_t>(local_port));
    std::memcpy(question.request.id.idiag_src, address, address_size);
    std::memcpy(question.request.id.idiag_dst, address, address_size);
    question.request.id.idiag_cookie[0] = question.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    alignas(nlmsghdr) char answer[8192];
    const sockaddr_nl kernel{.nl_family = AF_NETLINK, .nl_pad = 0, .nl_pid = 0, .nl_groups = 0};
    ssize_t size = -1;
    if (sendto(channel, &question, sizeof question, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof question))
        size = recv(channel, answer, sizeof answer, 0);
    close(channel);
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    if (size < static_cast<ssize_t>(sizeof(nlmsghdr)) || !NLMSG_OK(reply, static_cast<unsigned>(size)))
        return std::nullopt;
    if (reply->nlmsg_type == NLMSG_ERROR) {
        const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(reply));
        return error->error == -ENOENT ? std::optional<std::optional<uint>>(std::optional<uint>()) : std::nullopt;
    }
    if (reply->nlmsg_type != SOCK_DIAG_BY_FAMILY || reply->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return std::nullopt;
    const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply));
    if (!has_live_owner(socket->idiag_state, socket->idiag_inode)) return std::optional<uint>();
    return std::optional<uint>(socket->idiag_uid);
}

// The socket inodes of the listening rows of one table whose local port is `port` and whose local address is the
// loopback or the wildcard one.
QList<QByteArray> listening_inodes(const char* table, int port, const QList<QByteArray>& addresses) {
    QFile file(table);
    QList<QByteArray> inodes;
    if (!file.open(QIODevice::ReadOnly)) return inodes;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // sl, local, remote, state, queues, timer, retransmits, uid, timeout, inode.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || fields[3] != "0A") continue;
        const QList<QByteArray> local = fields[1].split(':');
        if (local.size() != 2 || local[1].toInt(nullptr, 16) != port || !addresses.contains(local[0])) continue;
        if (fields[9] != "0") inodes.append(fields[9]);
    }
    return inodes;
}

// The first process that holds one of the sockets open, among those whose descriptors we may read.
std::optional<ProcessId> holder_of(const QList<QByteArray>& inodes) {
    QList<QByteArray> links;
    for (const QByteArray& inode : inodes) links.append("socket:[" + inode + "]");
    const QStringList processes = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : processes) {
        bool numeric = false;
        const ProcessId id = name.toLongLong(&numeric);
        if (!numeric) continue;
        const QString fds = "/proc/" + name + "/fd";
        for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const QByteArray path = QFile::encodeName(fds + '/' + fd);
            const ssize_t size = readlink(path.constData(), target, sizeof target);
            if (size > 0 && links.contains(QByteArray(target, static_cast<int>(size)))) return id;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProcessId> loopback_listener(int port) {
    const in_addr loopback{htonl(INADDR_LOOPBACK)};
    const in_addr any{htonl(INADDR_ANY)};
    in6_addr mapped{};
    mapped.s6_addr[10] = mapped.s6_addr[11] = 0xff;
    std::memcpy(&mapped.s6_addr[12], &loopback, 4);
    const auto hex = [](const auto& address) {
        return kernel_hex(reinterpret_cast<const unsigned char*>(&address), sizeof address);
    };
    QList<QByteArray> inodes = listening_inodes("/proc/net/tcp", port, {hex(loopback), hex(any)});
    inodes += listening_inodes("/proc/net/tcp6", port, {hex(mapped), hex(in6addr_any), hex(in6addr_loopback)});
    if (inodes.isEmpty()) return std::nullopt;
    return holder_of(inodes);
}

bool loopback_peer_is_same_user(int peer_port, int local_port) {
    const in_addr loopback{htonl(INADDR_LOOPBACK)};
    in6_addr mapped{};
    mapped.s6_addr[10] = mapped.s6_addr[11] = 0xff;
    std::memcpy(&mapped.s6_addr[12], &loopback, 4);
    if (const auto found = owner_by_lookup(AF_INET, &loopback, 4, peer_port, local_port)) {
        std::optional<uint> owner = *found;
        // A socket of the IPv6 family that reached the IPv4 address shows it mapped: ::ffff:127.0.0.1.
        if (!owner) owner = owner_by_lookup(AF_INET6, &mapped, 16, peer_port, local_port).value_or(std::nullopt);
        return owner && *owner == geteuid();
    }
    // Without that channel, the tables that the kernel writes out.
    const QByteArray v4 = kernel_hex(reinterpret_cast<const unsigned char*>(&loopback), 4);
    std::optional<uint> owner = owner_in("/proc/net/tcp", endpoint(v4, peer_port), endpoint(v4, local_port));
    if (!owner) {
        const QByteArray v6 = kernel_hex(mapped.s6_addr, 16);
        owner = owner_in("/proc/net/tcp6", endpoint(v6, peer_port), endpoint(v6, local_port));
    }
    return owner && *owner == geteuid();
}

}  // namespace vantelo::platform
