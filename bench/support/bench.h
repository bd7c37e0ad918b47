// What a benchmark group needs to measure and report. The group defines run_benchmarks; `main` is here.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/process_table.h"

namespace vantelo::bench {

void run_benchmarks();

// Each prints one line: name, value, target, and "ok" or "MISS". A miss makes the program exit with 1.
void report_at_most(const QString& name, double value, double target, const QString& unit);
void report_at_least(const QString& name, double value, double target, const QString& unit);
// A figure without a target.
void report(const QString& name, double value, const QString& unit);

double milliseconds(const std::function<void()>& work);
double median(std::vector<double> values);
double median_milliseconds(int runs, const std::function<void()>& work);

// The most that a process has had resident, and its present share of memory with shared pages divided.
double peak_memory_mb(platform::ProcessId id = platform::current_process_id());
double proportional_memory_mb(platform::ProcessId id = platform::current_process_id());

// With VANTELO_KEEP_INSTALLATION=DIR, copies the installation at `root` into DIR (its records database, journal,
// configuration and run log; not the browser profiles) for a look after the run, and says where.
void keep_installation_if_asked(const QString& root);

}  // namespace vantelo::bench
