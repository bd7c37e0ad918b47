// The other process of the platform tests. Its first argument picks what it does.
#include <cstdio>
#include <thread>

#include "base/clock.h"
#include "platform/channel.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/secrets.h"
#include "platform/system.h"

using namespace vantelo;
using namespace vantelo::platform;

namespace {

void say(const QByteArray& text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

Process start_self(const QStringList& arguments, Channel* channel = nullptr) {
    const ProcessOptions options{.program = current_executable(), .arguments = arguments};
    return channel ? channel->start_child(options) : Process::start(options);
}

// Sends every message back; "events" makes it move event 0 over to event 1 first.
void echo() {
    Channel channel(Link::from_parent());
    while (const auto message = channel.receive(FOREVER)) {
        if (*message == "events" && channel.event(0)->wait(60s)) {
            channel.event(0)->clear();
            channel.event(1)->set();
        }
        channel.send(*message);
        if (*message == "last" && channel.flush(60s)) std::_Exit(0);
    }
}

void tick(const QString& file) {
    for (const Deadline deadline(120s); !deadline.expired(); system_clock().sleep(2ms)) append_to_file(file, ".");
}

}  // namespace

int main() {
    prepare_process();
    const QStringList arguments = current_arguments();
    const QString role = arguments.value(1);
    if (role == "echo") echo();
    if (role == "seal") say(seal_secret("密码").toHex());
    if (role == "tick") tick(arguments[2]);
    if (role == "tick-with-child") {
        start_self({"tick", arguments[2]});
        tick(arguments[2]);
    }
    if (role == "binding-parent") {
        // From a thread that has ended by the time the test kills us.
        ProcessId child = 0;
        std::thread([&] {
            child = Process::start({.program = current_executable(),
                                    .arguments = {"tick", arguments[2]},
                                    .ends_with_this_process = true})
                        .id();
        }).join();
        say(QByteArray::number(child));
        system_clock().sleep(120s);
    }
    if (role == "parent") {
        Channel channel(Link::create());
        say(QByteArray::number(start_self({"echo"}, &channel).id()));
        system_clock().sleep(120s);
    }
    if (role == "lock") {
        FileLock lock(arguments[2]);
        say(lock.try_lock() ? "locked" : "busy");
        system_clock().sleep(120s);
    }
    if (role == "report") {
        say((arguments.mid(2) << environment_variable("EXTRA") << QDir::currentPath()).join('|').toUtf8());
        std::fputs("complaint", stderr);
        return 7;
    }
    return 0;
}
