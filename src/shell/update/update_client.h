// Reads the update feed and downloads verified packages. It installs nothing. Its operations block; any thread may
// call.
#pragma once

#include "net/http_client.h"
#include "shell/update/release.h"

namespace vantelo::shell {

// The total is 0 when nobody has declared one.
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

class IncrementalUpdateClient {
public:
    // Throws UpdateError when the configuration cannot be read.
    IncrementalUpdateClient(const QString& config_path, InstalledVersion installed, net::HttpClient http)
        : config_(ensure_update_config(config_path)), installed_(std::move(installed)), http_(std::move(http)) {}

    const UpdateConfig& config() const { return config_; }

    // Nothing when there is no newer build, or updates are switched off.
    std::optional<Release> check(const StopToken& stop = {}) const;

    // The path of the release's package when that fits the installation, else that of the universal one.
    QString download_best(const Release& release, const QString& cache_dir, const QString& install_dir,
                          const DownloadProgress& progress, const StopToken& stop = {}) const;

private:
    Json read_feed(const StopToken& stop) const;
    void download(const ReleasePackage& package, const QString& path, const DownloadProgress& progress,
                  const StopToken& stop) const;
    // Every address on the way passes the configuration's check, and an error status is a failure.
    net::HttpResponse get(net::HttpRequest request, const net::BodySink& sink = {}) const;

    UpdateConfig config_;
    InstalledVersion installed_;
    net::HttpClient http_;
};

}  // namespace vantelo::shell
