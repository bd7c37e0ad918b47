#include "publishing/cloud/cloud_video_client.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "publishing/cloud/cloud_cache.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

constexpr int MAX_PAGES = 1000;

bool is_https_address(const QString& text) {
    const QUrl url(text);
    return url.scheme() == "https" && !url.host().isEmpty();
}

QString text_of(const Json& row, const char* key) {
    return trim(to_text(member(row, key)));
}

QString task_name_or_default(const QString& name, const QString& task_id) {
    return first_non_empty({trim(name), "云端任务" + task_id});
}

net::HttpRequest request_to(const QString& url, Seconds connect_limit, Seconds idle_limit, const StopToken& stop) {
    net::HttpRequest request;
    request.url = url;
    request.headers = {
        {"Accept", "application/json"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36"}};
    request.connect_limit = connect_limit;
    request.idle_limit = idle_limit;
    request.stop = stop;
    return request;
}

void require_success(const net::HttpResponse& response) {
    if (!response.ok()) throw net::HttpError(fmt("HTTP {}", response.status));
}

Json read_reply(const QByteArray& body) {
    auto reply = try_parse_json(body);
    if (!reply || !reply->is_object()) throw RuntimeError("云端剪辑服务返回的数据格式异常。");
    const Json& code = member(*reply, "code");
    if (code.is_null() || code == 0 || code == 200 || code == "0" || code == "200") return std::move(*reply);
    throw RuntimeError(first_non_empty({text_of(*reply, "msg"), text_of(*reply, "message"), "云端剪辑服务返回失败。"}));
}

}  // namespace

CloudVideoClient::CloudVideoClient(const Endpoints& endpoints)
    : base_url_(trim_right(trim(endpoints.cloud_base_url), "/")), http_(endpoints.ca_file) {
    if (!is_https_address(base_url_)) throw ValueError("云端剪辑服务地址无效。");
}

std::vector<CloudTask> CloudVideoClient::list_tasks(const QString& user_id, const StopToken& stop,
                                                    int page_size) const {
    if (trim(user_id).isEmpty()) throw ValueError("会员信息缺少用户 ID，无法读取云端任务。");
    const Listing listing{
        "queryVideoEditList", {{"userId", trim(user_id)}}, {{"templete", "0"}}, "云端任务列表格式异常。"};
    std::vector<CloudTask> tasks;
    QSet<QString> seen;
    read_pages(listing, page_size, stop, [&](const Json& row) {
        const QString id = text_of(row, "id");
        if (id.isEmpty() || seen.contains(id)) return false;
        seen.insert(id);
        const auto count = [&](const char* key) { return std::max(0, to_int(member(row, key))); };
        tasks.push_back({id, task_name_or_default(text_of(row, "taskName"), id), count("publishNum"),
                         count("completeNum"), text_of(row, "taskType")});
        return true;
    });
    return tasks;
}

QStringList CloudVideoClient::list_videos(const QString& task_id, const StopToken& stop, int page_size) const {
    if (trim(task_id).isEmpty()) throw ValueError("云端任务 ID 不能为空。");
    const Listing listing{"queryVideoDetails", {{"id", trim(task_id)}}, {}, "云端视频详情格式异常。"};
    QStringList urls;
    QSet<QString> seen;
    read_pages(listing, page_size, stop, [&](const Json& row) {
        const QString url = trim(to_text(row));
        if (!is_https_address(url) || seen.contains(url)) return false;
        seen.insert(url);
        urls.append(url);
        return true;
    });
    return urls;
}

void CloudVideoClient::read_pages(const Listing& listing, int page_size, const StopToken& stop,
                                  const std::function<bool(const Json& row)>& take) const {
    page_size = std::clamp(page_size, 10, 200);
    qint64 taken = 0;
    for (int page = 1; page <= MAX_PAGES; ++page) {
        net::Fields query = listing.before_paging;
        query.emplace_back("pageNum", QString::number(page));
        query.emplace_back("pageSize", QString::number(page_size));
        query.insert(query.end(), listing.after_paging.begin(), listing.after_paging.end());
        const Json reply = get_json(listing.operation, query, stop);
        const Json& rows = member(reply, "rows");
        if (!rows.is_null() && !rows.is_array()) throw RuntimeError(listing.malformed_message);

        const qint64 added = std::count_if(rows.begin(), rows.end(), take);
        taken += added;
        const int total = to_int(member(reply, "total"));
        if (added == 0 || (total > 0 && taken >= total) || std::ssize(rows) < page_size) return;
    }
}

Json CloudVideoClient::get_json(const QString& operation, const net::Fields& query, const StopToken& stop) const {
    net::HttpRequest request = request_to(base_url_ + '/' + operation, 8s, 30s, stop);
    request.query = query;
    try {
        const net::HttpResponse response = http_.send(request);
        require_success(response);
        return read_reply(response.body);
    } catch (const net::HttpTimeoutError&) {
        throw RuntimeError("云端剪辑服务请求超时，请稍后重试。");
    } catch (const net::ConnectionError&) {
        throw RuntimeError("无法连接云端剪辑服务，请检查网络后重试。");
    } catch (const net::HttpError& error) {
        throw RuntimeError(fmt("云端剪辑服务请求失败：{}", error.message()));
    }
}

std::vector<CloudItem> CloudVideoClient::snapshot(const QString& install_dir, const std::vector<CloudSelection>& tasks,
                                                  const StopToken& stop) const {
    std::vector<CloudItem> items;
    for (const CloudSelection& task : tasks) {
        const QStringList urls = list_videos(task.task_id, stop).mid(0, task.use_count > 0 ? task.use_count : -1);
        for (int index = 0; index < urls.size(); ++index) {
            CloudItem& item = items.emplace_back();
            item.task_id = trim(task.task_id);
            item.task_name = task_name_or_default(task.task_name, item.task_id);
            item.detail_index = index;
            item.remote_url = urls[index];
            item.cache_path = cloud_cache_path(install_dir, item.task_id, index, item.remote_url);
            item.display_name = item.task_name + '-' + cloud_video_number(index) + file_suffix(item.cache_path);
        }
    }
    return items;
}

QString CloudVideoClient::ensure_cached(const QString& install_dir, const CloudItem& item, const StopToken& stop,
                                        const Progress& progress) const {
    const QString path = confined_cache_path(install_dir, item.cache_path, item);
    if (const QFileInfo cached(path); cached.isFile() && cached.size() > 0) return path;
    platform::make_directories(parent_path(path));
    try {
        stop.throw_if_stopped();
        if (trim(item.remote_url).isEmpty()) throw ValueError("云端素材快照缺少下载地址。");
        download_with_retry(item, path, stop, progress);
    } catch (const StoppedError&) {
        throw CloudDownloadStopped("已停止云端素材下载。");
    }
    return path;
}

void CloudVideoClient::download_with_retry(const CloudItem& item, const QString& path, const StopToken& stop,
                                           const Progress& progress) const {
    QString failure;
    const auto attempt = [&](const QString& url) {
        try {
            download(url, path, stop, progress);
            return true;
        } catch (const Error& error) {
            stop.throw_if_stopped();
            failure = error.message();
            return false;
        }
    };
    if (attempt(trim(item.remote_url))) return;
    // The frozen address may have lapsed.
    const QString fresh_url = list_videos(item.task_id, stop).value(item.detail_index);
    if (fresh_url.isEmpty() || !attempt(fresh_url)) throw RuntimeError(fmt("云端素材下载失败：{}", failure));
}

// The HTTP client fails a body that is shorter than its announced length.
void CloudVideoClient::download(const QString& url, const QString& path, const StopToken& stop,
                                const Progress& progress) const {
    QFile partial(path + ".part");
    partial.remove();
    const auto discard_partial = qScopeGuard([&] { partial.remove(); });
    const auto require_written = [&](bool written) {
        if (!written) throw IoError(fmt("无法写入 {}：{}", partial.fileName(), partial.errorString()));
    };
    require_written(partial.open(QIODevice::WriteOnly));

    qint64 received = 0;
    const auto write = [&](const net::HttpResponse& head, const char* data, size_t size) {
        stop.throw_if_stopped();
        require_written(partial.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size));
        received += static_cast<qint64>(size);
        if (progress) progress(received, head.header("Content-Length").toLongLong());
    };
    require_success(http_.download(request_to(url, 10s, 120s, stop), write));
    require_written(partial.flush());
    partial.close();

    if (received == 0) throw RuntimeError("下载结果为空文件。");
    if (QFileInfo(partial.fileName()).size() != received) throw RuntimeError("临时文件被另一个下载替换。");
    platform::replace_file(partial.fileName(), path);
}

}  // namespace vantelo::publishing
