#include "publishing/chrome/devtools_endpoint.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include "base/path.h"
#include "base/text.h"
#include "net/http_client.h"
#include "platform/connection_owner.h"
#include "platform/process_table.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::publishing {
namespace {

constexpr Seconds PROBE_LIMIT = 1s;
constexpr Seconds READ_LIMIT = 2s;
constexpr Seconds POLL_INTERVAL = 250ms;

Json read_endpoint(int port, const QString& path, Seconds limit) {
    net::HttpRequest request;
    request.url = fmt("http://127.0.0.1:{}{}", port, path);
    request.total_limit = limit;
    request.follow_redirect = [](const QString&) { return false; };
    const net::HttpResponse response = net::HttpClient().send(request);
    if (!response.ok()) throw RuntimeError(fmt("调试端口 {} 返回 HTTP {}。", port, response.status));
    return parse_json(response.body);
}

QString read_websocket_url(int port, Seconds limit) {
    const QString url = to_text(member(read_endpoint(port, "/json/version", limit), "webSocketDebuggerUrl"));
    if (url.isEmpty()) throw RuntimeError("浏览器没有返回 DevTools WebSocket 地址。");
    return url;
}

}  // namespace

bool devtools_ready(int port) {
    if (port <= 0) return false;
    try {
        read_websocket_url(port, PROBE_LIMIT);
        return true;
    } catch (const Error&) {
        return false;
    }
}

QString devtools_ws(int port) {
    return read_websocket_url(port, READ_LIMIT);
}

std::vector<browser::TabInfo> devtools_targets(int port) {
    const Json targets = read_endpoint(port, "/json/list", READ_LIMIT);
    std::vector<browser::TabInfo> pages;
    for (const Json& target : as_array(targets)) {
        const auto field = [&](const char* key) { return to_text(member(target, key)); };
        if (field("type") == "page") pages.push_back({field("id"), field("url"), field("title")});
    }
    return pages;
}

bool account_devtools_ready(const Account& account) {
    return devtools_ready(account.port) && chrome_debug_port_owned_by_profile(account.port, account.profile_dir);
}

bool something_listens(int port) {
    constexpr int LIMIT_MILLISECONDS = 50;
    if (port <= 0) return false;
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected(LIMIT_MILLISECONDS);
}

bool held_by_another(const Account& account) {
    return something_listens(account.port) && !chrome_debug_port_owned_by_profile(account.port, account.profile_dir);
}

QString port_holder(int port) {
    const std::optional<platform::ProcessId> id = platform::loopback_listener(port);
    if (!id) return "其他软件";
    const std::optional<platform::ProcessInfo> process = platform::find_process(*id);
    const QString program = process ? file_stem(process->executable) : QString();
    if (program.isEmpty()) return fmt("其他软件（PID {}）", *id);
    return fmt("程序“{}”（PID {}）", program, *id);
}

bool wait_for_account_devtools(const Account& account, Seconds limit, Clock& clock, const StopToken& stop) {
    const Deadline deadline(clock, limit);
    while (!account_devtools_ready(account)) {
        if (deadline.expired()) return false;
        if (!clock.sleep(POLL_INTERVAL, stop)) throw StoppedError();
    }
    return true;
}

browser::Browser attach_to_debug_port(int port, const browser::Timeouts& timeouts, Clock& clock,
                                      const StopToken& stop) {
    return browser::Browser::attach(devtools_ws(port), {timeouts, std::make_shared<browser::Pacer>(clock, stop)});
}

}  // namespace vantelo::publishing
