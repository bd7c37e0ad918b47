#include <cstdio>

#include "base/text.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "support/bench.h"
#include "support/temp_dir.h"

namespace vantelo::bench {
namespace {

constexpr int RUNS = 3;

// Started again by itself, so that the hash is the first of its process, as it is in a worker.
void hash_in_this_process(const QString& file) {
    std::printf("%s\n", qUtf8Printable(platform::sha256_of_file(file)));
}

QString run_for_digest(const QString& program, const QStringList& arguments) {
    const platform::ProcessResult result = platform::run_process({.program = program, .arguments = arguments}, 300s);
    if (result.exit_code != 0) throw RuntimeError(fmt("{} failed: {}", program, QString::fromUtf8(result.err)));
    return QString::fromUtf8(result.out).left(64);
}

void measure(const QString& file) {
    // Whole processes, taking turns so that both meet the same load.
    std::vector<double> own_times;
    std::vector<double> their_times;
    QString ours;
    QString theirs;
    for (int run = 0; run < RUNS; ++run) {
        their_times.push_back(milliseconds([&] {
            theirs = run_for_digest("openssl", {"dgst", "-sha256", "-r", file});
        }));
        own_times.push_back(milliseconds([&] {
            ours = run_for_digest(platform::current_executable(), {"hash", file});
        }));
    }
    if (ours != theirs) throw RuntimeError("the digests differ");
    report("digest: openssl dgst on 2 GB, the whole process", median(their_times), "ms");
    report("digest: ours on 2 GB, the whole process", median(own_times), "ms");
    report_at_most("digest: the whole process against openssl", median(own_times) / median(their_times), 1.0, "x");

    const double memory_before = peak_memory_mb();
    const double in_process = median_milliseconds(RUNS, [&] { ours = platform::sha256_of_file(file); });
    if (ours != theirs) throw RuntimeError("the digests differ");
    report_at_least("digest: speed on 2 GB against openssl", median(their_times) / in_process, 0.8, "x");
    report_at_most("digest: extra memory", peak_memory_mb() - memory_before, 16, "MB");
}

}  // namespace

void run_benchmarks() {
    const QStringList arguments = platform::current_arguments();
    if (arguments.size() == 3 && arguments[1] == "hash") return hash_in_this_process(arguments[2]);

    const test::TempDir folder;
    const QString file = folder.path("video.mp4");
    const QByteArray megabyte = platform::random_bytes(1 << 20);
    for (int count = 0; count < 2048; ++count) platform::append_to_file(file, megabyte);
    measure(file);
}

}  // namespace vantelo::bench
