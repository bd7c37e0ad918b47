#include "shell/update/update_client.h"

#include <QScopeGuard>
#include <QUrl>

#include "base/path.h"
#include "base/text.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "shell/update/package_check.h"

namespace vantelo::shell {
namespace {

constexpr int CHUNK_SIZE = 1 << 20;

}  // namespace

std::optional<Release> IncrementalUpdateClient::check(const StopToken& stop) const {
    if (!config_.enabled) return std::nullopt;
    return choose_release(read_feed(stop), config_, installed_);
}

QString IncrementalUpdateClient::download_best(const Release& release, const QString& cache_dir,
                                               const QString& install_dir, const DownloadProgress& progress,
                                               const StopToken& stop) const {
    platform::make_directories(cache_dir);
    const QString path = join_path(cache_dir, fmt("delta-{}-to-{}.zip", installed_.code, release.version_code));
    download(release.package, path, progress, stop);
    if (package_matches_installation(path, install_dir, installed_.code, stop)) return path;
    if (!release.fallback) throw UpdateError("当前安装文件与差分基准不一致，且服务器未提供通用更新包。");
    download(*release.fallback, path, progress, stop);
    return path;
}

Json IncrementalUpdateClient::read_feed(const StopToken& stop) const {
    QStringList failures;
    for (const QString& url : config_.feed_urls) {
        try {
            return parse_json(get({.url = url, .connect_limit = 8s, .idle_limit = 20s, .stop = stop}).body);
        } catch (const Error& error) {
            stop.throw_if_stopped();
            failures.append(fmt("{}: {}", first_non_empty({QUrl(url).host(), url}), error.message()));
        }
    }
    throw UpdateError("主更新源和备用源均无法读取版本信息：" +
                      first_non_empty({failures.join("；"), "没有可用的更新源"}));
}

void IncrementalUpdateClient::download(const ReleasePackage& package, const QString& path,
                                       const DownloadProgress& progress, const StopToken& stop) const {
    if (const QFileInfo cached(path); cached.isFile() && platform::sha256_of_file(path, stop) == package.sha256) {
        return progress(cached.size(), cached.size());
    }
    const QString partial = path + ".part";
    platform::remove_file(partial);
    const auto remove_partial = qScopeGuard([&] { QFile::remove(partial); });

    QByteArray chunk;
    qint64 received = 0;
    const auto write_chunk = [&](const net::HttpResponse& head) {
        platform::append_to_file(partial, chunk);
        received += std::exchange(chunk, {}).size();
        const qint64 announced = head.header("Content-Length").toLongLong();
        progress(received, announced > 0 ? announced : package.size);
    };
    const auto collect = [&](const net::HttpResponse& head, const char* data, size_t size) {
        if (chunk.append(data, static_cast<int>(size)).size() >= CHUNK_SIZE) write_chunk(head);
    };
    write_chunk(get({.url = package.url, .connect_limit = 10s, .idle_limit = 60s, .stop = stop}, collect));

    if (platform::sha256_of_file(partial, stop) != package.sha256)
        throw UpdateError("差分包 SHA256 校验失败，已拒绝安装。");
    platform::replace_file(partial, path);
}

net::HttpResponse IncrementalUpdateClient::get(net::HttpRequest request, const net::BodySink& sink) const {
    config_.validate_url(request.url);
    request.follow_redirect = [this](const QString& target) {
        config_.validate_url(target);
        return true;
    };
    net::HttpResponse response = http_.download(request, sink);
    if (!response.ok()) throw UpdateError(fmt("更新服务器返回 HTTP {}。", response.status));
    return response;
}

}  // namespace vantelo::shell
