#include "browser/protocol/websocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>

namespace vantelo::browser {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Outcome = boost::system::error_code;

// Room for the screenshot of a very long page.
constexpr size_t LARGEST_MESSAGE = 256 << 20;

}  // namespace

// Its handlers run only inside send and receive, on the caller's thread.
class WebSocket::Stream {
public:
    explicit Stream(const QUrl& url) : host_(url.authority().toStdString()), path_(url.path().toStdString()) {
        socket_.read_message_max(LARGEST_MESSAGE);
        socket_.auto_fragment(false);  // Chrome does not take fragments
        Outcome failure;
        const auto addresses =
            tcp::resolver(io_).resolve(url.host().toStdString(), std::to_string(url.port(80)), failure);
        if (failure) {
            close();
            return;
        }
        asio::async_connect(socket_.next_layer(), addresses, then(&Stream::shake_hands));
    }

    void send(std::string message) {
        if (closed_) return;
        outbox_.push_back(std::move(message));
        if (open_ && outbox_.size() == 1) write_next();
        io_.poll();
    }

    std::optional<std::string> receive(Seconds limit) {
        using std::chrono::steady_clock;
        const auto end = steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(limit);
        while (inbox_.empty() && !closed_ && (io_.run_one_until(end) || io_.poll_one())) {
        }
        if (inbox_.empty()) return {};
        std::string message = std::move(inbox_.front());
        inbox_.pop_front();
        return message;
    }

    void close() {
        closed_ = true;
        Outcome ignored;
        socket_.next_layer().close(ignored);
    }

    bool ended() const { return closed_ && inbox_.empty(); }

private:
    // A completion handler: goes on with `step`, or closes after a failure.
    struct Continuation {
        Stream* stream;
        void (Stream::*step)();
        void operator()(const Outcome& failure, const auto&...) const { failure ? stream->close() : (stream->*step)(); }
    };
    Continuation then(void (Stream::*step)()) { return {this, step}; }

    void shake_hands() {
        Outcome ignored;
        socket_.next_layer().set_option(tcp::no_delay(true), ignored);
        socket_.async_handshake(host_, path_, then(&Stream::opened));
    }

    void opened() {
        open_ = true;
        read_next();
        write_next();
    }

    void read_next() { socket_.async_read(buffer_, then(&Stream::arrived)); }

    void arrived() {
        inbox_.emplace_back(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        buffer_.clear();
        read_next();
    }

    void write_next() {
        if (!outbox_.empty()) socket_.async_write(asio::buffer(outbox_.front()), then(&Stream::written));
    }

    void written() {
        outbox_.pop_front();
        write_next();
    }

    std::string host_;
    std::string path_;
    std::deque<std::string> outbox_;
    std::deque<std::string> inbox_;
    boost::beast::flat_buffer buffer_;
    asio::io_context io_{1};
    boost::beast::websocket::stream<tcp::socket, false> socket_{io_};
    bool open_ = false;
    bool closed_ = false;
};

WebSocket::WebSocket(const QUrl& url) : stream_(std::make_unique<Stream>(url)) {}
WebSocket::~WebSocket() = default;

void WebSocket::send(std::string message) {
    stream_->send(std::move(message));
}

std::optional<std::string> WebSocket::receive(Seconds limit) {
    return stream_->receive(limit);
}

void WebSocket::close() {
    stream_->close();
}

bool WebSocket::ended() const {
    return stream_->ended();
}

}  // namespace vantelo::browser
