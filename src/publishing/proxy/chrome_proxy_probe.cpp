#include "publishing/proxy/chrome_proxy_probe.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "base/text.h"
#include "platform/process_table.h"
#include "publishing/chrome/chrome_command.h"
#include "publishing/proxy/ip_lookup.h"
#include "publishing/proxy/proxy_routes.h"

namespace vantelo::publishing {
namespace {

constexpr Seconds PROBE_LIMIT = 35s;

QString read_until_exit(const platform::Process& chrome, const Deadline& deadline, const StopToken& stop) {
    QByteArray printed;
    while (true) {
        // The streams may stay open after the exit, in the hands of Chrome's helpers.
        const bool exited = !chrome.running();
        const platform::ProcessOutput output = chrome.read(100ms);
        printed += output.out;
        if (exited && output.out.isEmpty()) return QString::fromUtf8(printed);
        if (output.ended) chrome.wait(100ms);
        stop.throw_if_stopped();
        if (deadline.expired())
            throw RuntimeError("代理接口可访问，但谷歌浏览器连接代理超时；已阻止使用本机IP启动账号。");
    }
}

QString network_errors_in(const QString& page) {
    static const QRegularExpression ERROR_NAME = regex("ERR_[A-Z_]+");
    QStringList names;
    for (auto matches = ERROR_NAME.globalMatch(page); matches.hasNext();) names.append(matches.next().captured());
    names.removeDuplicates();
    names.sort();
    return names.isEmpty() ? QString() : fmt("（{}）", names.join("、"));
}

}  // namespace

void test_chrome_proxy_exit(const Endpoints& endpoints, const ProxyEndpoint& proxy, const QString& exit_ip,
                            const Clock& clock, const StopToken& stop) {
    const QTemporaryDir profile(QDir::temp().filePath("douyin-proxy-check-XXXXXX"));
    if (!profile.isValid()) throw IoError(fmt("无法创建代理检测的临时目录：{}", profile.errorString()));
    const platform::Process chrome = platform::Process::start(page_dump_command(
        endpoints, profile.path(), chrome_proxy_arguments(proxy), ip_echo_query_url(endpoints.ip_echo_url)));
    const auto end_chrome = qScopeGuard([&] {
        if (chrome.running()) platform::end_process_tree(chrome.id(), 3s);
    });

    const QString page = read_until_exit(chrome, Deadline(clock, PROBE_LIMIT), stop);
    if (chrome.exit_code() != 0 || !mentions_ip_address(page, exit_ip)) {
        throw RuntimeError(fmt("代理接口可访问，但谷歌浏览器未能使用该代理出口{}；已阻止使用本机IP启动账号。",
                               network_errors_in(page)));
    }
}

}  // namespace vantelo::publishing
