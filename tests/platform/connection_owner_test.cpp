#include <QTcpServer>
#include <QTcpSocket>

#include "platform/connection_owner.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

TEST(ConnectionOwner, KnowsItsOwnUsersConnectionsAndNoOthers) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(10'000));
    ASSERT_TRUE(server.waitForNewConnection(10'000));
    const int peer = client.localPort();
    const int local = server.serverPort();

    EXPECT_TRUE(platform::loopback_peer_is_same_user(peer, local));
    // A pair of ports without a connection has no owner.
    EXPECT_FALSE(platform::loopback_peer_is_same_user(peer, local == 65535 ? 1 : local + 1));
    client.abort();
    server.close();
}

}  // namespace
}  // namespace vantelo::test
