#include "net/http_client.h"

#include <QUrl>

#include "base/clock.h"
#include "base/text.h"
#include "net/transfer.h"

namespace vantelo::net {
namespace {

constexpr int MAX_REDIRECTS = 10;

bool is_named(const QString& name, const char* wanted) {
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The request with its query in the address and its JSON in the body.
HttpRequest flatten(HttpRequest request) {
    if (!request.query.empty()) request.url += (request.url.contains('?') ? "&" : "?") + encode_fields(request.query);
    if (request.json) {
        request.body = dump_json(*request.json);
        const auto is_type = [](const auto& header) { return is_named(header.first, "Content-Type"); };
        if (std::ranges::none_of(request.headers, is_type)) {
            request.headers.emplace_back("Content-Type", "application/json");
        }
    }
    return request;
}

QString redirect_target(const HttpResponse& response) {
    const int status = response.status;
    const QString location = response.header("Location");
    if (location.isEmpty() || !((status >= 301 && status <= 303) || status == 307 || status == 308)) return {};
    return QUrl(response.url).resolved(QUrl(location)).toString(QUrl::FullyEncoded);
}

bool same_origin(const QUrl& left, const QUrl& right) {
    const int usual_port = left.scheme() == "https" ? 443 : 80;
    return left.scheme() == right.scheme() && left.host() == right.host() &&
           left.port(usual_port) == right.port(usual_port);
}

void redirect(HttpRequest& request, int status, const QString& target) {
    const auto drop_header = [&](const char* name) {
        std::erase_if(request.headers, [&](const auto& header) { return is_named(header.first, name); });
    };
    if (!same_origin(QUrl(request.url), QUrl(target))) {
        request.cookies.clear();
        drop_header("Cookie");
        drop_header("Authorization");
    }
    if (status <= 303 && request.method != "HEAD") {
        request.method = "GET";
        request.body.clear();
        drop_header("Content-Type");
    }
    request.url = target;
}

HttpResponse transfer_trusting(const QString& ca_file, const HttpRequest& request, const BodySink& sink,
                               const Deadline& deadline) {
    if (!ca_file.isEmpty()) {
        try {
            return transfer(request, sink, ca_file, deadline);
        } catch (const TlsError&) {
            // Naming a file can replace the system's authorities. The handshake failed, so nothing was sent yet.
        }
    }
    return transfer(request, sink, {}, deadline);
}

}  // namespace

QString HttpResponse::header(const QString& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

HttpResponse HttpClient::download(const HttpRequest& original, const BodySink& sink) const {
    HttpRequest request = flatten(original);
    const Deadline deadline(request.total_limit);
    for (int redirects = 0; redirects <= MAX_REDIRECTS; ++redirects) {
        HttpResponse response = transfer_trusting(ca_file_, request, sink, deadline);
        const QString target = redirect_target(response);
        if (target.isEmpty() || (request.follow_redirect && !request.follow_redirect(target))) return response;
        redirect(request, response.status, target);
    }
    throw HttpError("网络请求的重定向次数过多。");
}

QByteArray encode_fields(const Fields& fields) {
    QByteArrayList pairs;
    for (const auto& [name, value] : fields) {
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    return pairs.join('&');
}

bool is_loopback_url(const QString& url) {
    static const auto LOOPBACK = regex(R"(^(localhost|::1|127(\.[0-9]{1,3}){3})$)");
    return LOOPBACK.match(QUrl(url).host()).hasMatch();
}

}  // namespace vantelo::net
