#include "net/transfer.h"

#include <curl/curl.h>
#include <QUrl>

#include "base/text.h"

namespace vantelo::net {
namespace {

constexpr size_t MAX_BODY_IN_MEMORY = 256 * 1024 * 1024;
constexpr int STOP_CHECK_MILLISECONDS = 50;

class Transfer {
public:
    Transfer(const HttpRequest& request, const BodySink& sink) : request_(request), sink_(sink) {
        response_.url = request.url;
    }
    Transfer(const Transfer&) = delete;

    ~Transfer() {
        curl_multi_remove_handle(multi_, easy_);
        curl_easy_cleanup(easy_);
        curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }

    HttpResponse run(const QString& ca_file, const Deadline& deadline) {
        set_target(ca_file);
        set_proxy();
        set_headers();
        set_body();
        set_callbacks();
        const CURLcode code = perform(deadline);
        if (failure_) std::rethrow_exception(failure_);
        if (code != CURLE_OK) fail(code);
        return std::move(response_);
    }

private:
    template <typename Value>
    void set(CURLoption option, Value value) {
        // A refused option must not pass silently: without its proxy the request would go direct.
        if (curl_easy_setopt(easy_, option, value) != CURLE_OK) throw HttpError("网络请求的参数无效。");
    }

    void set_target(const QString& ca_file) {
        set(CURLOPT_URL, QUrl(request_.url).toEncoded().constData());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::clamp<Seconds>(request_.connect_limit, 1ms, 24h) / 1ms));
        if (ca_file.isEmpty()) return;
        set(CURLOPT_CAINFO, qUtf8Printable(ca_file));
        // An https proxy's certificate is checked on its own, and may come from the same authority.
        if (request_.proxy && request_.proxy->kind == HttpProxy::Kind::Https)
            set(CURLOPT_PROXY_CAINFO, qUtf8Printable(ca_file));
    }

    void set_proxy() {
        // Both are set even when empty, which keeps libcurl from reading the environment.
        set(CURLOPT_NOPROXY, "");
        set(CURLOPT_PROXY, "");
        if (!request_.proxy) return;
        const HttpProxy& proxy = *request_.proxy;
        const QString host =
            proxy.host.contains(':') && !proxy.host.startsWith('[') ? '[' + proxy.host + ']' : proxy.host;
        const char* scheme = proxy.kind == HttpProxy::Kind::Socks5  ? "socks5h"
                             : proxy.kind == HttpProxy::Kind::Https ? "https"
                                                                    : "http";
        set(CURLOPT_PROXY, qUtf8Printable(fmt("{}://{}:{}", scheme, host, proxy.port)));
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (proxy.user.isEmpty()) return;
        set(CURLOPT_PROXYUSERNAME, qUtf8Printable(proxy.user));
        set(CURLOPT_PROXYPASSWORD, qUtf8Printable(proxy.password));
    }

    void add_header(const QString& name, const QString& value) {
        const QString line = name + ": " + value;
        if (line.contains('\r') || line.contains('\n')) throw HttpError(fmt("请求头 {} 含有换行符。", trim(name)));
        headers_ = curl_slist_append(headers_, qUtf8Printable(line));
    }

    void set_headers() {
        for (const auto& [name, value] : request_.headers) add_header(name, value);
        QStringList cookies;
        for (const auto& [name, value] : request_.cookies) cookies.append(name + '=' + value);
        if (!cookies.isEmpty()) add_header("Cookie", cookies.join("; "));
        add_header("Expect", "");
        set(CURLOPT_HTTPHEADER, headers_);
        // A download keeps its bytes as they are, so that they match the announced length.
        if (!sink_) set(CURLOPT_ACCEPT_ENCODING, "");
    }

    void set_body() {
        if (request_.method == "GET") return;
        if (request_.method == "HEAD") return set(CURLOPT_NOBODY, 1L);
        set(CURLOPT_CUSTOMREQUEST, qUtf8Printable(request_.method));
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(request_.body.size()));
        set(CURLOPT_POSTFIELDS, request_.body.constData());
    }

    // Exceptions must not travel through libcurl; they are kept and thrown once it has returned.
    template <void (Transfer::*handler)(const char*, size_t)>
    static size_t callback(char* data, size_t, size_t size, void* target) {
        auto& self = *static_cast<Transfer*>(target);
        try {
            (self.*handler)(data, size);
            self.idle_ = Deadline(self.request_.idle_limit);
            return size;
        } catch (...) {
            self.failure_ = std::current_exception();
            return CURL_WRITEFUNC_ERROR;
        }
    }

    static int on_connected(void* target, char*, char*, int, int) {
        auto& self = *static_cast<Transfer*>(target);
        self.idle_ = Deadline(self.request_.idle_limit);
        return CURL_PREREQFUNC_OK;
    }

    void set_callbacks() {
        set(CURLOPT_HEADERFUNCTION, &callback<&Transfer::on_header>);
        set(CURLOPT_HEADERDATA, this);
        set(CURLOPT_WRITEFUNCTION, &callback<&Transfer::on_body>);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_PREREQFUNCTION, &on_connected);
        set(CURLOPT_PREREQDATA, this);
        set(CURLOPT_BUFFERSIZE, 256L * 1024);
    }

    void on_header(const char* data, size_t size) {
        const QString line = QString::fromUtf8(data, static_cast<int>(size)).trimmed();
        if (line.startsWith("HTTP/")) {
            response_.status = line.section(' ', 1, 1).toInt();
            response_.headers.clear();
        } else if (line.contains(':')) {
            response_.headers.emplace_back(line.section(':', 0, 0), line.section(':', 1).trimmed());
        }
    }

    void on_body(const char* data, size_t size) {
        if (sink_ && response_.ok()) return sink_(response_, data, size);
        if (response_.body.size() + size > MAX_BODY_IN_MEMORY) throw HttpError("服务器的响应过大。");
        response_.body.append(data, static_cast<int>(size));
    }

    void note_upload_progress() {
        curl_off_t uploaded = 0;
        curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        if (std::exchange(uploaded_, uploaded) != uploaded) idle_ = Deadline(request_.idle_limit);
    }

    CURLcode perform(const Deadline& deadline) {
        curl_multi_add_handle(multi_, easy_);
        while (true) {
            request_.stop.throw_if_stopped();
            int count = 0;
            if (curl_multi_perform(multi_, &count) != CURLM_OK) return CURLE_FAILED_INIT;
            if (const CURLMsg* done = curl_multi_info_read(multi_, &count)) return done->data.result;
            note_upload_progress();
            if (idle_.expired() || deadline.expired()) return CURLE_OPERATION_TIMEDOUT;
            curl_multi_poll(multi_, nullptr, 0, STOP_CHECK_MILLISECONDS, nullptr);
        }
    }

    // Names the host only: the rest of an address may hold a token. The library's own English text is left out; its
    // code follows the sentence for whoever looks into it.
    [[noreturn]] void fail(CURLcode code) const {
        const QString host = QUrl(request_.url).host();
        const QString detail = fmt("{}（网络错误码 {}）", failure_phrase(code), static_cast<int>(code));
        switch (code) {
            case CURLE_OPERATION_TIMEDOUT:
                throw HttpTimeoutError(fmt("访问 {} 超时。", host));
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CACERT_BADFILE:
                throw TlsError(fmt("无法与 {} 建立安全连接：{}", host, detail));
            case CURLE_URL_MALFORMAT:
            case CURLE_UNSUPPORTED_PROTOCOL:
                throw HttpError(fmt("网络地址或响应无效：{}", detail));
            case CURLE_PARTIAL_FILE:
                throw ConnectionError(fmt("来自 {} 的响应不完整：{}", host, detail));
            default:
                throw ConnectionError(fmt("无法连接 {}：{}", host, detail));
        }
    }

    static QString failure_phrase(CURLcode code) {
        switch (code) {
            case CURLE_COULDNT_RESOLVE_HOST:
                return "网址无法解析，请检查电脑是否联网";
            case CURLE_COULDNT_RESOLVE_PROXY:
                return "代理地址无法解析";
            case CURLE_COULDNT_CONNECT:
                return "服务器拒绝了连接或无法到达";
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
                return "连接中途断开";
            case CURLE_GOT_NOTHING:
                return "服务器没有返回内容";
            case CURLE_PARTIAL_FILE:
                return "数据没有传完";
            case CURLE_TOO_MANY_REDIRECTS:
                return "网址跳转次数过多";
            case CURLE_PEER_FAILED_VERIFICATION:
                return "服务器证书无法验证";
            case CURLE_SSL_CONNECT_ERROR:
                return "安全连接握手失败";
            case CURLE_SSL_CACERT_BADFILE:
                return "本机的证书文件无法读取";
            case CURLE_URL_MALFORMAT:
                return "网址格式不正确";
            case CURLE_UNSUPPORTED_PROTOCOL:
                return "不支持这种网址";
            default:
                return "网络错误";
        }
    }

    const HttpRequest& request_;
    const BodySink& sink_;
    CURLM* multi_ = curl_multi_init();
    CURL* easy_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    Deadline idle_{FOREVER};
    curl_off_t uploaded_ = 0;
    std::exception_ptr failure_;
    HttpResponse response_;
};

}  // namespace

HttpResponse transfer(const HttpRequest& request, const BodySink& sink, const QString& ca_file,
                      const Deadline& deadline) {
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK) throw HttpError("网络组件初始化失败。");
    return Transfer(request, sink).run(ca_file, deadline);
}

}  // namespace vantelo::net
