#include "publishing/proxy/proxy_bridge.h"

#include <QUrl>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <thread>

#ifdef VANTELO_RELAY_TLS
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio/ssl.hpp>
#endif

#include "base/error.h"
#include "base/text.h"
#include "platform/connection_owner.h"
#include "publishing/proxy/relay_request.h"

namespace vantelo::publishing {
namespace {

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;
using namespace std::chrono_literals;
using ErrorCode = boost::system::error_code;

constexpr int HEAD_CHUNK = 8192;
constexpr int MAX_HEAD = 131072;
constexpr int RELAY_CHUNK = 65536;
constexpr auto UPSTREAM_STEP_LIMIT = 15s;
const QByteArray ESTABLISHED = "HTTP/1.1 200 Connection Established\r\n\r\n";
const QByteArray BAD_GATEWAY = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";

#ifdef VANTELO_RELAY_TLS
using TlsContext = asio::ssl::context;
using TlsStream = asio::ssl::stream<tcp::socket&>;

// The system's authorities, the configured one, and nothing older than TLS 1.2.
std::unique_ptr<TlsContext> make_tls_context(const UpstreamProxy& proxy) {
    if (!proxy.tls) return nullptr;
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    context->set_verify_mode(asio::ssl::verify_peer);
    context->set_default_verify_paths();
    if (!proxy.ca_file.isEmpty()) context->load_verify_file(proxy.ca_file.toStdString());
    return context;
}

// The certificate must be valid for the proxy's name or address, which the handshake also names to the server.
void expect_name(TlsStream& stream, const QString& host) {
    SSL* connection = stream.native_handle();
    X509_VERIFY_PARAM* check = SSL_get0_param(connection);
    const std::string name = trim(host, "[]").toStdString();
    ErrorCode not_an_address;
    asio::ip::make_address(name, not_an_address);
    if (!not_an_address) {
        X509_VERIFY_PARAM_set1_ip_asc(check, name.c_str());
        return;
    }
    SSL_set_tlsext_host_name(connection, name.c_str());
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(check, name.c_str(), 0);
}
#else
struct TlsContext {};
#endif

template <typename Stream>
awaitable<void> send(Stream& socket, QByteArray bytes) {
    co_await asio::async_write(socket, asio::buffer(bytes.constData(), bytes.size()), use_awaitable);
}

awaitable<QByteArray> receive(tcp::socket& socket, int count) {
    QByteArray bytes(count, '\0');
    co_await asio::async_read(socket, asio::buffer(bytes.data(), count), use_awaitable);
    co_return bytes;
}

// The head with whatever came behind it, or all that came before the peer closed.
template <typename Stream>
awaitable<QByteArray> receive_head(Stream& socket) {
    QByteArray received;
    std::vector<char> chunk(HEAD_CHUNK);
    ErrorCode error;
    while (!error && !received.contains(END_OF_HEAD)) {
        const size_t size =
            co_await socket.async_read_some(asio::buffer(chunk), asio::redirect_error(use_awaitable, error));
        received.append(chunk.data(), static_cast<int>(size));
        if (received.size() > MAX_HEAD) throw ValueError("代理请求头过大。");
    }
    co_return received;
}

// RFC 1928, with the login of RFC 1929.
namespace socks {

constexpr char VERSION = 5, LOGIN_VERSION = 1;
constexpr char NO_LOGIN = 0, PASSWORD_LOGIN = 2, NO_METHOD = '\xff';
constexpr char CONNECT = 1, SUCCESS = 0;
constexpr char IPV4 = 1, HOST_NAME = 3, IPV6 = 4;

QByteArray with_length(const QByteArray& field) {
    if (field.size() > 255) throw ValueError("SOCKS5 字段超过 255 字节。");
    return static_cast<char>(field.size()) + field;
}

QByteArray greeting(const UpstreamProxy& proxy) {
    QByteArray methods(1, NO_LOGIN);
    if (!proxy.username.isEmpty()) methods.append(PASSWORD_LOGIN);
    return VERSION + with_length(methods);
}

QByteArray login(const UpstreamProxy& proxy) {
    return LOGIN_VERSION + with_length(proxy.username.toUtf8()) + with_length(proxy.password.toUtf8());
}

QByteArray connect_request(const RelayRequest& request) {
    const QString host = trim(QString::fromUtf8(request.host()), "[]");
    const QByteArray ascii_name = QUrl::toAce(host);  // empty for an IPv6 address
    QByteArray message = QByteArray().append(VERSION).append(CONNECT).append('\0').append(HOST_NAME);
    message.append(with_length(ascii_name.isEmpty() ? host.toUtf8() : ascii_name));
    return message.append(static_cast<char>(request.port() >> 8)).append(static_cast<char>(request.port()));
}

awaitable<void> log_in(tcp::socket& socket, const UpstreamProxy& proxy) {
    co_await send(socket, greeting(proxy));
    const QByteArray choice = co_await receive(socket, 2);
    if (choice[0] != VERSION || choice[1] == NO_METHOD) throw RuntimeError("SOCKS5 代理拒绝认证方式。");
    if (choice[1] != PASSWORD_LOGIN) co_return;
    co_await send(socket, login(proxy));
    const QByteArray verdict = co_await receive(socket, 2);
    if (verdict[1] != SUCCESS) throw RuntimeError("SOCKS5 用户名或密码错误。");
}

awaitable<void> connect(tcp::socket& socket, const RelayRequest& request) {
    co_await send(socket, connect_request(request));
    const QByteArray reply = co_await receive(socket, 4);
    if (reply[1] != SUCCESS) throw RuntimeError(fmt("SOCKS5 连接目标失败，代码 {}。", static_cast<quint8>(reply[1])));
    int bound_address_size = reply[3] == IPV4 ? 4 : 16;
    if (reply[3] != IPV4 && reply[3] != IPV6) {
        const QByteArray length = co_await receive(socket, 1);
        bound_address_size = static_cast<quint8>(length[0]);
    }
    co_await receive(socket, bound_address_size + 2);
}

}  // namespace socks

// One client and its connection to the upstream proxy. Only the first request is looked at.
class RelayConnection : public std::enable_shared_from_this<RelayConnection> {
public:
    RelayConnection(tcp::socket client, UpstreamProxy proxy, TlsContext* tls_context)
        : proxy_(std::move(proxy)), client_(std::move(client)), tls_context_(tls_context) {}

    static awaitable<void> serve(std::shared_ptr<RelayConnection> self) {
        bool refused = false;
        try {
            const QByteArray received = co_await receive_head(self->client_);
            if (received.isEmpty()) co_return;
            const RelayRequest request(received);
            co_await self->open_upstream(request);
        } catch (const std::exception&) {
            refused = true;
        }
        self->watchdog_.cancel();
        if (refused) {
            co_await send(self->client_, BAD_GATEWAY);
            co_return;
        }
        // From here on a failure only closes: an answer of ours would land in the middle of the tunnel's data.
        co_await send(self->client_, self->first_answer_);
#ifdef VANTELO_RELAY_TLS
        if (self->tls_) {
            asio::co_spawn(self->client_.get_executor(), pump(self, self->client_, *self->tls_), asio::detached);
            co_await pump(self, *self->tls_, self->client_);
            co_return;
        }
#endif
        asio::co_spawn(self->client_.get_executor(), pump(self, self->client_, self->upstream_), asio::detached);
        co_await pump(self, self->upstream_, self->client_);
    }

private:
    awaitable<void> open_upstream(const RelayRequest& request) {
        co_await connect_to_proxy();
        restart_watchdog();
        if (request.is_connect()) first_answer_ = ESTABLISHED;
        if (proxy_.socks5) {
            co_await socks::log_in(upstream_, proxy_);
            co_await socks::connect(upstream_, request);
            co_await send(upstream_, first_bytes_for_upstream(request));
        } else if (proxy_.tls) {
            co_await speak_http_over_tls(request);
        } else {
            co_await speak_http(upstream_, request);
        }
    }

    template <typename Stream>
    awaitable<void> speak_http(Stream& upstream, const RelayRequest& request) {
        if (request.is_connect()) co_await open_http_tunnel(upstream, request);
        co_await send(upstream, first_bytes_for_upstream(request));
    }

    awaitable<void> speak_http_over_tls(const RelayRequest& request) {
#ifdef VANTELO_RELAY_TLS
        tls_.emplace(upstream_, *tls_context_);
        expect_name(*tls_, proxy_.host);
        co_await tls_->async_handshake(asio::ssl::stream_base::client, use_awaitable);
        restart_watchdog();
        co_await speak_http(*tls_, request);
#else
        (void)request;
        throw RuntimeError("本程序不能以加密连接登录 HTTPS 代理。");
#endif
    }

    awaitable<void> connect_to_proxy() {
        tcp::resolver resolver(upstream_.get_executor());
        const std::string host = trim(proxy_.host, "[]").toStdString();
        const std::string port = std::to_string(proxy_.port);
        const auto addresses = co_await resolver.async_resolve(host, port, use_awaitable);
        restart_watchdog();
        co_await asio::async_connect(upstream_, addresses, use_awaitable);
        upstream_.set_option(tcp::no_delay(true));
        client_.set_option(tcp::no_delay(true));
    }

    template <typename Stream>
    awaitable<void> open_http_tunnel(Stream& upstream, const RelayRequest& request) {
        co_await send(upstream, request.connect_head(authorization()));
        const QByteArray reply = co_await receive_head(upstream);
        const QByteArray status_line = reply.left(reply.indexOf("\r\n"));
        const int end = reply.indexOf(END_OF_HEAD);
        if (end < 0 || !status_line.contains(" 200 "))
            throw RuntimeError(fmt("上游代理连接失败：{}", QString::fromLatin1(status_line)));
        first_answer_ += reply.mid(end + END_OF_HEAD.size());
    }

    QByteArray first_bytes_for_upstream(const RelayRequest& request) const {
        if (request.is_connect()) return request.bytes_after_head();
        return proxy_.socks5 ? request.in_origin_form() : request.with_authorization(authorization());
    }

    QByteArray authorization() const {
        return "Basic " + (proxy_.username + ':' + proxy_.password).toUtf8().toBase64();
    }

    // Closing the socket fails the step that waits on it.
    void restart_watchdog() {
        watchdog_.expires_after(UPSTREAM_STEP_LIMIT);
        watchdog_.async_wait([self = shared_from_this()](ErrorCode cancelled) {
            if (!cancelled) self->upstream_.close(cancelled);
        });
    }

    template <typename From, typename To>
    static awaitable<void> pump(std::shared_ptr<RelayConnection> self, From& from, To& to) {
        std::vector<char> chunk(RELAY_CHUNK);
        ErrorCode error;
        auto noting_errors = asio::redirect_error(use_awaitable, error);
        while (!error) {
            const size_t size = co_await from.async_read_some(asio::buffer(chunk), noting_errors);
            if (!error) co_await asio::async_write(to, asio::buffer(chunk.data(), size), noting_errors);
        }
        self->client_.close(error);
        self->upstream_.close(error);
    }

    const UpstreamProxy proxy_;
    tcp::socket client_;
    tcp::socket upstream_{client_.get_executor()};
    asio::steady_timer watchdog_{client_.get_executor()};
    QByteArray first_answer_;
    // The relay's, for an https proxy.
    TlsContext* tls_context_;
#ifdef VANTELO_RELAY_TLS
    std::optional<TlsStream> tls_;
#endif
};

}  // namespace

class AuthenticatedProxyBridge::Server {
public:
    explicit Server(UpstreamProxy upstream) : upstream_(std::move(upstream)) {
#ifdef VANTELO_RELAY_TLS
        tls_context_ = make_tls_context(upstream_);
#endif
        asio::co_spawn(loop_, accept_clients(), asio::detached);
        thread_ = std::thread([this] { loop_.run(); });
    }

    ~Server() {
        loop_.stop();
        thread_.join();
    }

    int port() const {
        return port_;
    }

private:
    awaitable<void> accept_clients() {
        asio::steady_timer pause(loop_);
        while (true) {
            ErrorCode error;
            tcp::socket client = co_await listener_.async_accept(asio::redirect_error(use_awaitable, error));
            if (error) {  // out of descriptors, which passes as connections end
                pause.expires_after(100ms);
                co_await pause.async_wait(use_awaitable);
                continue;
            }
            // Another user of the machine must not spend this proxy and its login.
            const tcp::endpoint peer = client.remote_endpoint(error);
            if (error || !platform::loopback_peer_is_same_user(peer.port(), port_)) {
                client.close(error);
                continue;
            }
            auto connection = std::make_shared<RelayConnection>(std::move(client), upstream_, tls_context());
            asio::co_spawn(loop_, RelayConnection::serve(std::move(connection)), asio::detached);
        }
    }

    TlsContext* tls_context() const {
        return tls_context_.get();
    }

    const UpstreamProxy upstream_;
    std::unique_ptr<TlsContext> tls_context_;
    asio::io_context loop_{1};
    tcp::acceptor listener_{loop_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    const int port_ = listener_.local_endpoint().port();
    std::thread thread_;
};

bool relay_speaks_tls() {
#ifdef VANTELO_RELAY_TLS
    return true;
#else
    return false;
#endif
}

AuthenticatedProxyBridge::AuthenticatedProxyBridge(UpstreamProxy upstream) {
    try {
        server_ = std::make_unique<Server>(std::move(upstream));
    } catch (const boost::system::system_error& error) {
        throw IoError(fmt("无法启动本机代理转发：{}", error_message(error)));
    }
}

AuthenticatedProxyBridge::~AuthenticatedProxyBridge() = default;

int AuthenticatedProxyBridge::port() const {
    return server_->port();
}

}  // namespace vantelo::publishing
