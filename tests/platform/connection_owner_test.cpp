#include <QTcpServer>
#include <QTcpSocket>

#include "platform/connection_owner.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

// A connection of this process's own over loopback.
struct ConnectionOwner : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(client.waitForConnected(10'000));
        ASSERT_TRUE(server.waitForNewConnection(10'000));
    }

    QTcpServer server;
    QTcpSocket client;
};

TEST_F(ConnectionOwner, KnowsItsOwnUsersConnectionsAndNoOthers) {
    const int peer = client.localPort();
    const int local = server.serverPort();

    EXPECT_TRUE(platform::loopback_peer_is_same_user(peer, local));
    // A pair of ports without a connection has no owner.
    EXPECT_FALSE(platform::loopback_peer_is_same_user(peer, local == 65535 ? 1 : local + 1));
    client.abort();
    server.close();
}

// The end that closes first waits in TIME_WAIT, where the kernel names no owner and shows uid 0: root's own.
TEST_F(ConnectionOwner, AClosedConnectionHasNoOwner) {
    QTcpSocket* accepted = server.nextPendingConnection();
    const int peer = client.localPort();
    const int local = server.serverPort();
    ASSERT_TRUE(platform::loopback_peer_is_same_user(peer, local));

    client.disconnectFromHost();
    ASSERT_TRUE(accepted->waitForDisconnected(10'000) || accepted->state() == QAbstractSocket::UnconnectedState);
    accepted->close();
    EXPECT_FALSE(platform::loopback_peer_is_same_user(peer, local));
}

}  // namespace
}  // namespace vantelo::test
