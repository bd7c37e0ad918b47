#include "publishing/proxy/proxy_bridge.h"

#include <QTcpServer>
#include <QTcpSocket>

#include "base/text.h"
#include "net/http_client.h"
#include "platform/process.h"
#include "support/checks.h"
#include "support/http_server.h"
#include "support/publishing/real_proxy.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vantelo::test {
namespace {

const QByteArray BAD_GATEWAY = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
const QByteArray CONNECT = "CONNECT a.cn:443 HTTP/1.1\r\n\r\n";

void expect_bytes(QTcpSocket& socket, const QByteArray& expected) {
    eventually(
        [&] { return socket.bytesAvailable() >= expected.size() || socket.state() == QTcpSocket::UnconnectedState; });
    EXPECT_EQ(socket.readAll(), expected);
}

// The test plays both the browser and the upstream proxy.
struct ProxyBridge : testing::Test {
    void start(bool socks5) {
        upstream.listen(QHostAddress::LocalHost);
        bridge.emplace(publishing::UpstreamProxy{socks5, "127.0.0.1", upstream.serverPort(), "u", "p"});
    }
    void request(const QByteArray& bytes) {
        client.abort();
        client.connectToHost(QHostAddress::LocalHost, bridge->port());
        client.write(bytes);
    }
    QTcpSocket& forwarded() {
        if (!eventually([&] { return upstream.hasPendingConnections(); })) throw RuntimeError("nothing was forwarded");
        return *upstream.nextPendingConnection();
    }

    QTcpServer upstream;
    std::optional<publishing::AuthenticatedProxyBridge> bridge;
    QTcpSocket client;
};

TEST_F(ProxyBridge, ATunnelKeepsEarlyBytesAndBreaksOffWithoutAnAnswer) {
    start(false);
    request(CONNECT + "hello");
    QTcpSocket& proxy = forwarded();
    expect_bytes(
        proxy,
        "CONNECT a.cn:443 HTTP/1.1\r\nHost: a.cn:443\r\nProxy-Authorization: Basic dTpw\r\nProxy-Connection: Keep-Alive\r\n\r\n");
    proxy.write("HTTP/1.1 200 OK\r\n\r\nbanner");
    expect_bytes(client, "HTTP/1.1 200 Connection Established\r\n\r\nbanner");

    expect_bytes(proxy, "hello");
    proxy.abort();
    EXPECT_TRUE(eventually([&] { return client.state() == QTcpSocket::UnconnectedState; }));
    EXPECT_EQ(client.readAll(), "");
}

TEST_F(ProxyBridge, BadRequestsCostOneConnectionAndOnlyOurLoginIsSent) {
    start(false);
    QTcpSocket half_sent;
    half_sent.connectToHost(QHostAddress::LocalHost, bridge->port());
    half_sent.write("GET http://a");
    // Lone line breaks could hide a second request behind the first one's head.
    for (const QByteArray& bad :
         {QByteArray("junk\r\n\r\n"), QByteArray("CONNECT a:x\r\n\r\n"), QByteArray(131073, 'x'),
          QByteArray("GET http://a.cn/ HTTP/1.1\nHost: a.cn\n\nGET http://b.cn/ HTTP/1.1\r\n\r\n"),
          QByteArray("GET / HTTP/1.1\r\nHost: a.cn\r\r\n\r\n")}) {
        request(bad);
        expect_bytes(client, BAD_GATEWAY);
    }
    request(CONNECT);
    forwarded().write("HTTP/1.1 407 Login\r\n\r\n");
    expect_bytes(client, BAD_GATEWAY);

    request("POST http://a.cn/ HTTP/1.1\r\nproxy-authorization: theirs\r\nHost: a.cn\r\n\r\nbody");
    expect_bytes(forwarded(),
                 "POST http://a.cn/ HTTP/1.1\r\nHost: a.cn\r\nProxy-Authorization: Basic dTpw\r\n\r\nbody");
}

TEST_F(ProxyBridge, APlainRequestCrossesSocksInOriginForm) {
    start(true);
    request("GET http://a.cn?q=%20 HTTP/1.1\r\nHost: a.cn\r\n\r\n");
    QTcpSocket& proxy = forwarded();
    for (const auto& [sent, answer] :
         {std::pair{"05020002", "0502"}, {"0101750170", "0100"}, {"0501000304612e636e0050", "0500000301780000"}}) {
        expect_bytes(proxy, QByteArray::fromHex(sent));
        proxy.write(QByteArray::fromHex(answer));
    }
    expect_bytes(proxy, "GET /?q=%20 HTTP/1.1\r\nHost: a.cn\r\n\r\n");
}

// Another user of the machine must not spend the proxy and its login: the relay closes the connection unanswered, and
// the upstream proxy never hears of it.
TEST_F(ProxyBridge, AnotherUsersConnectionIsClosedUnanswered) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "another user's process needs setpriv";
#else
    if (geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
    start(false);
    const platform::ProcessResult other = platform::run_process(
        {.program = "setpriv",
         .arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "bash", "-c",
                       // The relay may close before the request is written, which must not end the shell.
                       fmt("trap '' PIPE; exec 3<>/dev/tcp/127.0.0.1/{}; "
                           "printf 'CONNECT a.cn:443 HTTP/1.1\r\n\r\n' >&3; cat <&3; echo closed",
                           bridge->port())}},
        30s);
    EXPECT_EQ(other.out, "closed\n") << other.err.toStdString();
    EXPECT_FALSE(upstream.waitForNewConnection(300));

    // The same request of our own user is relayed.
    request(CONNECT);
    forwarded();
#endif
}

// A real https proxy, and a site behind it that answers "through".
struct ProxyBridgeTls : testing::Test {
    void SetUp() override {
        if (!publishing::relay_speaks_tls()) GTEST_SKIP() << "this build refuses an https proxy with a login";
        proxy.emplace("https");
        site.routes().Get("/", [](const auto&, auto& response) { response.set_content("through", "text/plain"); });
        site.start();
    }
    QString site_url() const { return fmt("http://{}:{}/", PROXIED_HOST, site.port()); }

    std::optional<RealProxy> proxy;
    HttpServer site;
};

// An https proxy is spoken to over TLS, and only with a certificate that a trusted authority signed for its address.
TEST_F(ProxyBridgeTls, TheLoginCrossesOnlyAVerifiedTlsConnection) {
    for (const QString& authority : {QString(), test_ca_file()}) {
        const publishing::AuthenticatedProxyBridge bridge({.host = "127.0.0.1",
                                                           .port = proxy->endpoint().port,
                                                           .username = proxy->endpoint().username,
                                                           .password = PROXY_PASSWORD,
                                                           .tls = true,
                                                           .ca_file = authority});
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, bridge.port());
        client.write(
            fmt("GET {} HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", site_url(), PROXIED_HOST).toUtf8());
        eventually([&] { return client.state() == QTcpSocket::UnconnectedState; }, 20s);
        const QByteArray answer = client.readAll();
        if (authority.isEmpty()) {
            EXPECT_EQ(answer, BAD_GATEWAY);
        } else {
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 200") && answer.endsWith("through")) << answer.toStdString();
        }
    }
}

// The program's own requests reach an https proxy without the relay, and trust the same configured authority.
TEST_F(ProxyBridgeTls, TheProgramsOwnRequestsVerifyAnHttpsProxyWithTheConfiguredAuthority) {
    const net::HttpProxy route{net::HttpProxy::Kind::Https, "127.0.0.1", proxy->endpoint().port,
                               proxy->endpoint().username, PROXY_PASSWORD};
    const net::HttpRequest request{.url = site_url(), .proxy = route};
    EXPECT_EQ(net::HttpClient(test_ca_file()).send(request).body, "through");
    EXPECT_THAT(thrown_message([&] { net::HttpClient().send(request); }), Not(HasText("through")));
}

}  // namespace
}  // namespace vantelo::test
