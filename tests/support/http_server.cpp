#include "support/http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "base/clock.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/digest.h"
#include "platform/process.h"
#include "support/linux_programs.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

// Browsers hold several idle connections each, and every one occupies a thread.
constexpr size_t SERVER_THREADS = 48;

struct Certificates {
    Certificates() {
        const QString request = "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 7 ";
        openssl(request + "-subj /CN=Vantelo-test-authority -keyout ca.key -out ca.pem");
        openssl(request + "-subj /CN=localhost -keyout server.key -out server.pem -CA ca.pem -CAkey ca.key " +
                "-addext basicConstraints=CA:FALSE " +
                "-addext subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:*.vantelo.test");
    }

    QByteArray openssl(const QString& arguments) const {
        const auto result = platform::run_process(
            linux_program({.program = "openssl", .arguments = arguments.split(' '), .working_dir = folder.path()}),
            60s);
        if (result.exit_code != 0) throw RuntimeError(result.err);
        return result.out;
    }

    TempDir folder;
};

const Certificates& certificates() {
    static const Certificates made;
    return made;
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
constexpr bool FRONTED_TLS = false;
#else
constexpr bool FRONTED_TLS = true;
#endif

std::unique_ptr<httplib::Server> make_server([[maybe_unused]] HttpServer::Scheme scheme) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (scheme == HttpServer::Scheme::Https) {
        const TempDir& folder = certificates().folder;
        return std::make_unique<httplib::SSLServer>(qUtf8Printable(folder.path("server.pem")),
                                                    qUtf8Printable(folder.path("server.key")));
    }
#endif
    return std::make_unique<httplib::Server>();
}

bool accepts_connections(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected();
}

}  // namespace

// stunnel on `port`, in front of the plain server on `inner_port`.
struct HttpServer::TlsFront {
    TlsFront(int port, int inner_port) {
        const QString settings =
            fmt("foreground = yes\npid =\ndebug = 0\n[site]\naccept = 127.0.0.1:{}\nexec = /usr/bin/python3\n"
                "execArgs = python3 {} {}\ncert = {}\nkey = {}\n",
                port, linux_path(source_path("tests/support/client_address_relay.py")), inner_port,
                linux_path(test_server_certificate()), linux_path(test_server_key()));
        process = platform::Process::start(linux_program(
            {.program = "stunnel4", .arguments = {linux_path(folder.write("stunnel.conf", settings.toUtf8()))}}));
        for (const Deadline deadline(60s); !accepts_connections(port);) {
            if (!process.running() || deadline.expired()) throw RuntimeError("stunnel did not start");
            std::this_thread::sleep_for(20ms);
        }
    }
    ~TlsFront() {
        process.kill();
        process.wait(30s);
    }

    TempDir folder;
    platform::Process process;
};

QString test_ca_file() {
    return certificates().folder.path("ca.pem");
}

QString test_server_certificate() {
    return certificates().folder.path("server.pem");
}

QString test_server_key() {
    return certificates().folder.path("server.key");
}

QString test_public_key_digest() {
    const QByteArray key = certificates().openssl("pkey -in server.key -pubout -outform der");
    return QByteArray::fromHex(platform::sha256_hex(key).toLatin1()).toBase64();
}

HttpServer::HttpServer(Scheme scheme) : scheme_(scheme), server_(make_server(scheme)) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(SERVER_THREADS); };
    server_->set_tcp_nodelay(true);
    // A kept connection would delay stop(), and costs nothing to open again on loopback.
    server_->set_keep_alive_max_count(1);
    // The library's default lets two servers share a port, which would mix up tests that run side by side.
    server_->set_socket_options([this](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
        socket_ = socket;
    });
}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::start(int port) {
    const bool fronted = FRONTED_TLS && scheme_ == Scheme::Https;
    const int own_port = fronted ? 0 : port;
    port_ = own_port == 0                                  ? server_->bind_to_any_port("127.0.0.1")
            : server_->bind_to_port("127.0.0.1", own_port) ? own_port
                                                           : -1;
    if (port_ < 0) throw IoError(fmt("cannot listen on port {}", port));
    listen(socket_, SOMAXCONN);  // the library's own backlog is 5
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(1ms);
    if (!fronted) return;
    const int outer_port = port == 0 ? unused_port() : port;
    front_ = std::make_unique<TlsFront>(outer_port, port_);
    port_ = outer_port;
}

void HttpServer::stop() {
    front_.reset();
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

QString HttpServer::url(const QString& path) const {
    return fmt("{}://127.0.0.1:{}{}", scheme_ == Scheme::Https ? "https" : "http", port_, path);
}

void reply_json(httplib::Response& response, const Json& body, int status) {
    response.status = status;
    response.set_content(dump_json(body).toStdString(), "application/json");
}

int unused_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) throw IoError(probe.errorString());
    return probe.serverPort();
}

}  // namespace vantelo::test
