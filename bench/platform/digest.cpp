#include "platform/digest.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/bench.h"
#include "support/temp_dir.h"

void vantelo::bench::run_benchmarks() {
    const test::TempDir folder;
    const QString file = folder.path("video.mp4");
    const QByteArray megabyte = platform::random_bytes(1 << 20);
    for (int count = 0; count < 2048; ++count) platform::append_to_file(file, megabyte);

    QString theirs;
    const double openssl_time = median_milliseconds(3, [&] {
        theirs = platform::run_process({.program = "openssl", .arguments = {"dgst", "-sha256", "-r", file}}, 300s).out;
    });
    const double memory_before = peak_memory_mb();
    QString ours;
    const double own_time = median_milliseconds(3, [&] { ours = platform::sha256_of_file(file); });
    if (ours != theirs.left(64)) throw RuntimeError("the digests differ");

    report_at_least("digest: speed on 2 GB against openssl", openssl_time / own_time, 0.8, "x");
    report_at_most("digest: extra memory", peak_memory_mb() - memory_before, 16, "MB");
}
