#include "support/bench.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>

#include "base/background_job.h"
#include "base/clock.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "store/data_root.h"
#include "support/sandbox.h"

namespace vantelo::bench {
namespace {

bool missed = false;

void print(const QString& name, double value, const QString& unit, const QString& target, bool ok) {
    std::printf("%-58s %12.2f %-6s %-12s %s\n", qUtf8Printable(name), value, qUtf8Printable(unit),
                qUtf8Printable(target), ok ? "ok" : "MISS");
    std::fflush(stdout);
    missed = missed || !ok;
}

double megabytes_in(platform::ProcessId id, const char* entry, const char* label) {
    const QByteArrayList words = platform::read_file(fmt("/proc/{}/{}", id, entry)).simplified().split(' ');
    return words.value(words.indexOf(label) + 1).toDouble() / 1024;
}

}  // namespace

void report_at_most(const QString& name, double value, double target, const QString& unit) {
    print(name, value, unit, fmt("<= {}", target), value <= target);
}

void report_at_least(const QString& name, double value, double target, const QString& unit) {
    print(name, value, unit, fmt(">= {}", target), value >= target);
}

void report(const QString& name, double value, const QString& unit) {
    print(name, value, unit, "-", true);
}

double milliseconds(const std::function<void()>& work) {
    const Deadline stopwatch(FOREVER);
    work();
    return stopwatch.elapsed() / 1ms;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double median_milliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times(runs);
    for (double& time : times) time = milliseconds(work);
    return median(std::move(times));
}

double peak_memory_mb(platform::ProcessId id) {
    return megabytes_in(id, "status", "VmHWM:");
}

double proportional_memory_mb(platform::ProcessId id) {
    return megabytes_in(id, "smaps_rollup", "Pss:");
}

void keep_installation_if_asked(const QString& root) {
    const QString kept = qEnvironmentVariable("VANTELO_KEEP_INSTALLATION");
    if (kept.isEmpty()) return;
    const QDir from(root);
    const QString profiles = QFileInfo(data_profiles_dir(root)).absoluteFilePath() + '/';
    int copied = 0;
    for (QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = QFileInfo(files.next()).absoluteFilePath();
        if (file.startsWith(profiles)) continue;
        const QString to = kept + '/' + from.relativeFilePath(file);
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        if (QFile::copy(file, to)) ++copied;
    }
    std::fprintf(stderr, "installation kept in %s (%d files)\n", qUtf8Printable(kept), copied);
}

}  // namespace vantelo::bench

int main(int argc, char** argv) {
    using namespace vantelo;
    const test::Sandbox sandbox;
    QApplication application(argc, argv);
    try {
        bench::run_benchmarks();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(platform::error_trace(error)));
        bench::missed = true;
    }
    BackgroundJob::cancel_all();
    return BackgroundJob::wait_for_all(60s) && !bench::missed ? 0 : 1;
}
