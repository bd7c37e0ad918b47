#include "base/text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/update/update_client.h"
#include "standin/update_feed.h"
#include "support/bench.h"
#include "support/update_package.h"
#include "updater/bsdiff.h"
#include "updater/files.h"
#include "updater/package.h"

namespace vantelo::bench {
namespace {

void run(const QString& program, const QStringList& arguments) {
    const auto result = platform::run_process({.program = program, .arguments = arguments}, 900s);
    if (result.exit_code != 0) throw RuntimeError(result.err);
}

// The memory that `work` adds at its peak.
double extra_memory_mb(const std::function<void()>& work) {
    platform::trim_memory();
    platform::append_to_file("/proc/self/clear_refs", "5");  // resets the peak
    const double before = peak_memory_mb();
    work();
    return peak_memory_mb() - before;
}

void measure_package() {
    const test::TempDir folder;
    test::UpdatePackage package(-1, 2);
    for (int number = 0; number < 2000; ++number)
        package.replace(fmt("lib/{}.bin", number), platform::random_bytes(256 << 10));
    test::UpdateFeed server("V2", 2);
    server.add_universal(package.write(folder.path("package.zip")));
    const shell::IncrementalUpdateClient client(folder.write("config", dump_json(server.client_config())), {"V1", 1},
                                                net::HttpClient(test::test_ca_file()));

    const double memory = extra_memory_mb([&] {
        const QString file =
            client.download_best(*client.check(), folder.path("cache"), folder.path(), [](qint64, qint64) {});
        updater::safe_extract(file, folder.path("extracted"), 1s);
    });
    report_at_most("updater: memory to download and extract 500 MB", memory, 100, "MB");
}

void measure_patch() {
    const test::TempDir folder;
    QByteArray content = platform::random_bytes(100 << 20);
    const QString old_file = folder.write("old", content);
    for (int position = 0; position < content.size(); position += 1000) content[position] = 'x';
    const QString patch = folder.path("patch");
    run("bsdiff", {old_file, folder.write("new", content.insert(50 << 20, platform::random_bytes(1 << 20))), patch});

    const double theirs = median_milliseconds(3, [&] {
        run("bspatch", {old_file, folder.path("theirs"), patch});
        run("sha256sum", {folder.path("theirs")});
    });
    QString digest;
    const double ours = median_milliseconds(3, [&] {
        updater::apply_bsdiff(old_file, patch, folder.path("ours"));
        digest = updater::sha256_file(folder.path("ours"));
    });
    if (digest != updater::sha256_file(folder.path("new"))) throw RuntimeError("the patched file differs");
    report_at_most("updater: 100 MB patch against bspatch and sha256sum", ours / theirs, 1, "x");
}

}  // namespace

void run_benchmarks() {
    measure_package();
    measure_patch();
}

}  // namespace vantelo::bench
