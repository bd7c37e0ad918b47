#include "support/publishing/real_proxy.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "base/text.h"
#include "store/protected_secret.h"
#include "support/checks.h"
#include "support/http_server.h"
#include "support/linux_programs.h"

namespace vantelo::test {
namespace {

constexpr const char* TINYPROXY_SETTINGS =
    "Listen 127.0.0.1\nPort {}\nBind {}\nBasicAuth {} {}\nMaxClients 500\nLogLevel Critical\n";

bool accepts_connections(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected();
}

}  // namespace

RealProxy::RealProxy(const QString& protocol) {
    endpoint_.name = protocol + "代理";
    endpoint_.protocol = protocol;
    endpoint_.host = "127.0.0.1";
    endpoint_.port = unused_port();
    endpoint_.auth_mode = PROXY_AUTH_PASSWORD;
    endpoint_.username = "operator";
    endpoint_.password_secret = protect_local_secret(PROXY_PASSWORD);
    inner_port_ = protocol == "https" ? unused_port() : endpoint_.port;

    if (!start()) throw RuntimeError(command().program + " did not start");
}

bool RealProxy::start(Seconds limit) {
    if (started_) stop();
    started_ = true;
    platform::ProcessOptions options = command();
    const QString hosts = folder_.write("hosts", fmt("127.0.0.1 {}\n", PROXIED_HOST).toUtf8());
    options.environment = {{"LD_PRELOAD", "libnss_wrapper.so"}, {"NSS_WRAPPER_HOSTS", linux_path(hosts)}};
    process_ = platform::Process::start(linux_program(options));
    if (!eventually([&] { return !process_.running() || accepts_connections(inner_port_); }, limit) ||
        !process_.running())
        return false;
    if (endpoint_.protocol != "https") return true;
    terminator_ = platform::Process::start(linux_program(terminator_command()));
    return eventually([&] { return !terminator_->running() || accepts_connections(endpoint_.port); }, limit) &&
           terminator_->running();
}

platform::ProcessOptions RealProxy::terminator_command() const {
    const QString settings =
        fmt("foreground = yes\npid =\ndebug = 0\n[proxy]\naccept = 127.0.0.1:{}\n"
            "connect = 127.0.0.1:{}\ncert = {}\nkey = {}\n",
            endpoint_.port, inner_port_, linux_path(test_server_certificate()), linux_path(test_server_key()));
    return {.program = "stunnel4", .arguments = {linux_path(folder_.write("stunnel.conf", settings.toUtf8()))}};
}

platform::ProcessOptions RealProxy::command() const {
    const QString port = QString::number(inner_port_);
    if (endpoint_.protocol == "socks5") {
        return {.program = "microsocks",
                .arguments = {"-i", "127.0.0.1", "-p", port, "-b", PROXY_EXIT_IP, "-u", endpoint_.username, "-P",
                              PROXY_PASSWORD}};
    }
    const QString settings = fmt(TINYPROXY_SETTINGS, port, PROXY_EXIT_IP, endpoint_.username, PROXY_PASSWORD);
    return {.program = "tinyproxy",
            .arguments = {"-d", "-c", linux_path(folder_.write("tinyproxy.conf", settings.toUtf8()))}};
}

void RealProxy::stop() {
    if (terminator_) {
        terminator_->kill();
        terminator_->wait(30s);
    }
    process_.kill();
    process_.wait(30s);
}

}  // namespace vantelo::test
