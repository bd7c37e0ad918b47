// The local relay against the upstream proxy alone, and the ownership test on a busy machine.
#include <QTcpServer>
#include <QTcpSocket>

#include "base/text.h"
#include "platform/connection_owner.h"
#include "publishing/chrome/profile_processes.h"
#include "publishing/proxy/proxy_routes.h"
#include "support/bench.h"
#include "support/checks.h"
#include "support/http_server.h"
#include "support/publishing/real_proxy.h"

namespace vantelo::bench {
namespace {

constexpr size_t GIGABYTE = 1'000'000'000;
constexpr int CONNECTIONS = 200;
constexpr size_t PROCESSES = 250;

double megabytes_per_second(const QString& url, const net::HttpProxy& proxy) {
    const double time = median_milliseconds(3, [&] {
        size_t received = 0;
        // The authority of the https proxy's certificate.
        net::HttpClient(test::test_ca_file())
            .download({.url = url, .proxy = proxy}, [&](const auto&, const char*, size_t size) { received += size; });
        if (received != GIGABYTE) throw RuntimeError("the download is incomplete");
    });
    return GIGABYTE / 1000.0 / time;
}

void measure_speed(const ProxyEndpoint& proxy) {
    const std::string block(1 << 20, 'x');
    test::HttpServer site;
    site.routes().Get("/", [&](const auto&, httplib::Response& response) {
        response.set_content_provider(GIGABYTE, "video/mp4", [&](size_t, size_t left, httplib::DataSink& sink) {
            return sink.write(block.data(), std::min(left, block.size()));
        });
    });
    site.start();
    const auto kind = proxy.protocol == "socks5"  ? net::HttpProxy::Kind::Socks5
                      : proxy.protocol == "https" ? net::HttpProxy::Kind::Https
                                                  : net::HttpProxy::Kind::Http;
    const double alone =
        megabytes_per_second(site.url("/"), {kind, proxy.host, proxy.port, proxy.username, test::PROXY_PASSWORD});
    const double relayed = megabytes_per_second(site.url("/"), publishing::proxy_request_route(proxy));
    report(fmt("1 GB through the {} proxy alone", proxy.protocol), alone, "MB/s");
    report_at_least(fmt("1 GB through the relay and the {} proxy", proxy.protocol), relayed / alone, 0.7, "times");
}

// The target speaks only once every tunnel is open.
void measure_connections(const ProxyEndpoint& proxy) {
    QTcpServer target;
    target.setMaxPendingConnections(CONNECTIONS);
    target.listen(QHostAddress::LocalHost);
    std::vector<QTcpSocket> clients(CONNECTIONS);
    std::vector<QTcpSocket*> accepted;
    for (QTcpSocket& client : clients) {
        client.connectToHost(QHostAddress::LocalHost, publishing::proxy_bridges().port(proxy));
        client.write(fmt("CONNECT 127.0.0.1:{} HTTP/1.1\r\n\r\n", target.serverPort()).toUtf8());
    }
    test::eventually([&] {
        while (target.hasPendingConnections()) accepted.push_back(target.nextPendingConnection());
        return accepted.size() == clients.size();
    });
    for (QTcpSocket* socket : accepted) socket->write("hello");
    const auto greeted = [&] {
        return std::ranges::count_if(clients, [](QTcpSocket& client) { return client.peek(100).endsWith("hello"); });
    };
    test::eventually([&] { return greeted() == CONNECTIONS; });
    report_at_least("connections at once", static_cast<double>(greeted()), CONNECTIONS, "tunnels");

    // What the relay asks of the system for each connection that it accepts, with all of these open.
    const int relay_port = publishing::proxy_bridges().port(proxy);
    bool same_user = true;
    const double check = median_milliseconds(101, [&] {
        same_user = same_user && platform::loopback_peer_is_same_user(clients.back().localPort(), relay_port);
    });
    if (!same_user) throw RuntimeError("the relay's own user was not recognised");
    report_at_most(fmt("same-user check per connection, {} connections open", 2 * CONNECTIONS + accepted.size()), check,
                   1, "ms");
}

void measure_ownership_check() {
    std::vector<platform::Process> fillers;
    for (size_t count = platform::list_processes().size(); count < PROCESSES; ++count)
        fillers.push_back(platform::Process::start({.program = "sleep", .arguments = {"60"}}));
    const double time =
        median_milliseconds(21, [] { publishing::chrome_debug_port_owned_by_profile(8555, "/no/profile"); });
    report_at_most(fmt("ownership check among {} processes", platform::list_processes().size()), time, 30, "ms");
    for (const platform::Process& filler : fillers) filler.kill();
}

}  // namespace

void run_benchmarks() {
    publishing::proxy_bridges().set_ca_file(test::test_ca_file());
    const test::RealProxy http("http"), https("https"), socks("socks5");
    measure_speed(http.endpoint());
    measure_speed(https.endpoint());
    measure_speed(socks.endpoint());
    measure_connections(http.endpoint());
    measure_ownership_check();
}

}  // namespace vantelo::bench
