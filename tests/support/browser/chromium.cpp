#include "support/browser/chromium.h"

#include <QFile>

#include "base/text.h"
#include "platform/process_table.h"
#include "platform/system.h"
#include "support/http_server.h"
#include "support/paths.h"

namespace vantelo::test {
namespace {

platform::Process launch(const QString& profile, const QStringList& extra_arguments) {
    const QStringList arguments{"--user-data-dir=" + profile, "--remote-debugging-port=0", "--no-first-run",
                                "--window-size=1920,1080",
                                "--ignore-certificate-errors-spki-list=" + test_public_key_digest()};
    return platform::Process::start({.program = chromium_wrapper(),
                                     .arguments = arguments + extra_arguments + QStringList{"about:blank"},
                                     .environment = platform::utf8_locale_environment()});
}

// The port and the socket's path, once Chromium has written them.
QStringList read_address(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? split_lines(QString::fromUtf8(file.readAll())) : QStringList();
}

void kill_tree(const platform::Process& process) {
    if (!process.running()) return;
    const auto children = platform::descendants_of(process.id());
    process.kill();
    for (const auto child : children) platform::kill_process(child);
    process.wait(30s);
    platform::wait_for_processes(children, 30s);
}

}  // namespace

QString chromium_wrapper() {
    return source_path("tests/support/browser/chromium-wrapper");
}

Chromium::Chromium(const QStringList& extra_arguments) : process_(launch(profile_.path(), extra_arguments)) {
    const Deadline deadline(120s);
    QStringList address;
    while ((address = read_address(profile_.path("DevToolsActivePort"))).size() < 2) {
        if (process_.wait(20ms) || deadline.expired()) {
            kill_tree(process_);
            throw RuntimeError("Chromium did not start");
        }
    }
    port_ = address[0].toInt();
    websocket_url_ = fmt("ws://127.0.0.1:{}{}", port_, address[1]);
}

Chromium::~Chromium() {
    kill_tree(process_);
}

browser::Browser Chromium::attach(Clock& clock, const StopToken& stop) const {
    return browser::Browser::attach(websocket_url_, {PATIENT_TIMEOUTS, std::make_shared<browser::Pacer>(clock, stop)});
}

void show_html(const browser::Page& page, const QString& html) {
    static const browser::Script WRITE("(html) => { document.open(); document.write(html); document.close(); }");
    page.run(WRITE, "<!doctype html>" + html);
}

}  // namespace vantelo::test
