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

#include "base/error.h"
#include "base/text.h"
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

awaitable<void> send(tcp::socket& socket, QByteArray bytes) {
    co_await asio::async_write(socket, asio::buffer(bytes.constData(), bytes.size()), use_awaitable);
}

awaitable<QByteArray> receive(tcp::socket& socket, int count) {
    QByteArray bytes(count, '\0');
    co_await asio::async_read(socket, asio::buffer(bytes.data(), count), use_awaitable);
    co_return bytes;
}

// The head with whatever came behind it, or all that came before the peer closed.
awaitable<QByteArray> receive_head(tcp::socket& socket) {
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
    RelayConnection(tcp::socket client, UpstreamProxy proxy) : proxy_(std::move(proxy)), client_(std::move(client)) {}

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
        } else if (request.is_connect()) {
            co_await open_http_tunnel(request);
        }
        co_await send(upstream_, first_bytes_for_upstream(request));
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

    awaitable<void> open_http_tunnel(const RelayRequest& request) {
        co_await send(upstream_, request.connect_head(authorization()));
        const QByteArray reply = co_await receive_head(upstream_);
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

    static awaitable<void> pump(std::shared_ptr<RelayConnection> self, tcp::socket& from, tcp::socket& to) {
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
};

}  // namespace

class AuthenticatedProxyBridge::Server {
public:
    explicit Server(UpstreamProxy upstream) : upstream_(std::move(upstream)) {
        asio::co_spawn(loop_, accept_clients(), asio::detached);
        thread_ = std::thread([this] { loop_.run(); });
    }

    ~Server() {
        loop_.stop();
        thread_.join();
    }

    int port() const { return port_; }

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
            auto connection = std::make_shared<RelayConnection>(std::move(client), upstream_);
            asio::co_spawn(loop_, RelayConnection::serve(std::move(connection)), asio::detached);
        }
    }

    const UpstreamProxy upstream_;
    asio::io_context loop_{1};
    tcp::acceptor listener_{loop_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    const int port_ = listener_.local_endpoint().port();
    std::thread thread_;
};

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
