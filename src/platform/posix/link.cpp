// A socket pair, and events as futex words in a page of shared memory.
#include "platform/link.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <array>
#include <atomic>
#include <climits>

#include "base/clock.h"
#include "platform/posix/support.h"

namespace vantelo::platform {
namespace {

using posix::Descriptor;
using Word = std::atomic<std::uint32_t>;
using Words = std::array<Word, Link::EVENT_COUNT>;

// Where the child finds the handles that Process::start passes on.
constexpr int CHILD_SOCKET = 3;
constexpr int CHILD_MEMORY = 4;

[[noreturn]] void fail() {
    posix::throw_errno("无法建立", "进程间通道");
}

class SharedEvent final : public Event {
public:
    explicit SharedEvent(std::shared_ptr<Word> word) : word_(std::move(word)) {}

    void set() override {
        *word_ = 1;
        ::syscall(SYS_futex, word_.get(), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    }
    void clear() override { *word_ = 0; }
    bool is_set() const override { return *word_ != 0; }

    bool wait(Seconds limit) const override {
        const Deadline deadline(limit);
        while (!is_set()) {
            if (deadline.expired()) return false;
            const double left = deadline.remaining().count();
            const auto whole = static_cast<time_t>(left);
            const timespec timeout = {whole, static_cast<long>((left - static_cast<double>(whole)) * 1e9)};
            ::syscall(SYS_futex, word_.get(), FUTEX_WAIT, 0, &timeout, nullptr, 0);
        }
        return true;
    }

private:
    std::shared_ptr<Word> word_;
};

class SocketLink final : public Link {
public:
    SocketLink(Descriptor own_end, Descriptor child_end, Descriptor memory)
        : socket_(std::move(own_end)), child_end_(std::move(child_end)), memory_(std::move(memory)) {
        void* page = ::mmap(nullptr, sizeof(Words), PROT_READ | PROT_WRITE, MAP_SHARED, memory_.get(), 0);
        if (page == MAP_FAILED) fail();
        words_.reset(static_cast<Words*>(page), [](Words* words) { ::munmap(words, sizeof(Words)); });
    }

    Process start_child(const ProcessOptions& options) override {
        // Our copy of the child's end must go, or its death would not end the stream.
        const Descriptor child_end = std::move(child_end_);
        return Process::start(options, {child_end.get(), memory_.get()});
    }

    bool read(char* data, size_t size) override {
        return transfer(size, [&](size_t done) { return ::recv(socket_.get(), data + done, size - done, 0); });
    }

    bool write(const char* data, size_t size) override {
        return transfer(size,
                        [&](size_t done) { return ::send(socket_.get(), data + done, size - done, MSG_NOSIGNAL); });
    }

    void shut_down() override { ::shutdown(socket_.get(), SHUT_RDWR); }

    std::shared_ptr<Event> event(int index) override {
        return std::make_shared<SharedEvent>(std::shared_ptr<Word>(words_, &words_->at(index)));
    }

private:
    template <typename Step>
    static bool transfer(size_t size, Step step) {
        for (size_t done = 0; done < size;) {
            const ssize_t count = TEMP_FAILURE_RETRY(step(done));
            if (count <= 0) return false;
            done += count;
        }
        return true;
    }

    Descriptor socket_;
    Descriptor child_end_;
    Descriptor memory_;
    std::shared_ptr<Words> words_;
};

}  // namespace

std::unique_ptr<Link> Link::create() {
    Descriptor memory(::memfd_create("vantelo-events", MFD_CLOEXEC));
    if (!memory || ::ftruncate(memory.get(), sizeof(Words)) != 0) fail();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) fail();
    return std::make_unique<SocketLink>(Descriptor(ends[0]), Descriptor(ends[1]), std::move(memory));
}

std::unique_ptr<Link> Link::from_parent() {
    if (::fcntl(CHILD_SOCKET, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(CHILD_MEMORY, F_SETFD, FD_CLOEXEC) != 0) fail();
    return std::make_unique<SocketLink>(Descriptor(CHILD_SOCKET), Descriptor(), Descriptor(CHILD_MEMORY));
}

}  // namespace vantelo::platform
