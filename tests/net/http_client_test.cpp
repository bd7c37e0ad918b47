#include "net/http_client.h"

#include "base/text.h"
#include "platform/system.h"
#include "support/checks.h"
#include "support/http_server.h"

namespace vantelo::test {
using namespace net;
namespace {

struct Site : HttpServer {
    explicit Site(Scheme scheme = Scheme::Http) : HttpServer(scheme) {
        const auto echo = [](const httplib::Request& request, httplib::Response& response) {
            Json seen = {{"method", request.method}, {"body", request.body}, {"q", request.get_param_value("q")}};
            for (const char* name : {"Content-Type", "Cookie", "Authorization", "Proxy-Authorization"}) {
                if (request.has_header(name)) seen[name] = request.get_header_value(name);
            }
            reply_json(response, seen, request.has_param("fail") ? 401 : 200);
        };
        routes().Get(".*/echo", echo).Post("/echo", echo);
        routes().Get("/go",
                     [](const auto& request, auto& response) { response.set_redirect(request.get_param_value("to")); });
        routes().Get("/short", [](const auto&, auto& response) {
            response.set_content_provider(100, "video/mp4", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("half", 4);
                return false;
            });
        });
        routes().Get("/stall", [this](const auto&, auto&) {
            stalling.set();
            release.wait(60s);
        });
        start();
    }
    ~Site() {
        release.set();
        stop();
    }

    LocalEvent stalling;
    LocalEvent release;
};

}  // namespace

TEST(HttpClient, SendsJsonAndKeepsAnErrorBodyReadable) {
    const Site site;
    platform::set_environment_variable("http_proxy", fmt("http://127.0.0.1:{}", unused_port()));
    const HttpResponse response = HttpClient().download(
        {.method = "POST", .url = site.url("/echo?fail=1"), .query = {{"q", "店 &+"}}, .json = Json{{"名", 1}}},
        [](auto&&...) { ADD_FAILURE() << "an error body is no download"; });
    qunsetenv("http_proxy");
    EXPECT_EQ(response.status, 401);
    EXPECT_EQ(response.body, R"({"method":"POST","body":"{\"名\":1}","q":"店 &+","Content-Type":"application/json"})");
}

TEST(HttpClient, CredentialsStayWithTheirHostAndARedirectCanBeRefused) {
    const Site site, other;
    HttpRequest request{.url = site.url("/go"), .headers = {{"Authorization", "Bearer t"}}, .cookies = {{"id", "1"}}};
    request.query = {{"to", "/echo"}};
    EXPECT_THAT(HttpClient().send(request).text(), AllOf(HasText("Bearer t"), HasText("id=1")));
    request.query = {{"to", other.url("/echo")}};
    EXPECT_EQ(HttpClient().send(request).body, R"({"method":"GET","body":"","q":""})");

    request.follow_redirect = [&](const QString& target) { return target != other.url("/echo"); };
    EXPECT_EQ(HttpClient().send(request).status, 302);
    EXPECT_THROW(HttpClient().send({.url = site.url("/go?to=file:///etc/passwd")}), HttpError);
    EXPECT_THROW(HttpClient().send({.url = site.url("/echo"), .headers = {{"A", "b\r\nC: d"}}}), HttpError);
}

TEST(HttpClient, TrustsOnlyKnownAuthorities) {
    const Site site(HttpServer::Scheme::Https);
    EXPECT_THROW(HttpClient().send({.url = site.url("/echo")}), TlsError);
    EXPECT_TRUE(HttpClient(test_ca_file()).send({.url = site.url("/echo")}).ok());
}

TEST(HttpClient, UsesTheGivenProxyOrFails) {
    const Site proxy, site;
    HttpRequest request{.url = site.url("/echo")};
    request.proxy = HttpProxy{.host = "127.0.0.1", .port = proxy.port(), .user = "u", .password = "p"};
    EXPECT_THAT(HttpClient().send(request).text(), HasText("Basic dTpw"));
    request.proxy = HttpProxy{.kind = HttpProxy::Kind::Socks5, .host = "127.0.0.1", .port = unused_port()};
    EXPECT_THROW(HttpClient().send(request), ConnectionError);
}

TEST(HttpClient, TellsItsFailuresApart) {
    Site site;
    const HttpClient client;
    EXPECT_THROW(client.send({.url = fmt("http://127.0.0.1:{}/", unused_port())}), ConnectionError);
    // In Chinese, with the library's code but not its English.
    EXPECT_EQ(thrown_message([&] { client.send({.url = fmt("http://127.0.0.1:{}/", unused_port())}); }),
              "无法连接 127.0.0.1：服务器拒绝了连接或无法到达（网络错误码 7）");
    EXPECT_THROW(client.download({.url = site.url("/short")}, [](auto&&...) {}), ConnectionError);
    EXPECT_EQ(thrown_message([&] { client.download({.url = site.url("/short")}, [](auto&&...) {}); }),
              fmt("来自 127.0.0.1 的响应不完整：数据没有传完（网络错误码 18）"));
    EXPECT_THROW(client.download({.url = site.url("/echo")}, [](auto&&...) { throw IoError("磁盘已满"); }), IoError);

    const StopToken stop;
    const std::jthread stopper([&] {
        site.stalling.wait(60s);
        stop.request_stop();
    });
    EXPECT_THROW(client.send({.url = site.url("/stall"), .stop = stop}), StoppedError);
    EXPECT_THROW(client.send({.url = site.url("/stall"), .idle_limit = 100ms}), HttpTimeoutError);
}

}  // namespace vantelo::test
