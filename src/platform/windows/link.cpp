// A named pipe of one instance, used overlapped so that a read and a write can wait at the same time, and events as
// inherited event objects. The child finds the handles' numbers in an environment variable.
#include "platform/link.h"

#include <array>

#include "base/clock.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/system.h"
#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

using windows::Handle;
using SharedHandle = std::shared_ptr<Handle>;

const QString HANDLES_VARIABLE = "VANTELO_CHANNEL_HANDLES";
constexpr DWORD PIECE_SIZE = 1 << 20;

[[noreturn]] void fail() {
    windows::throw_system_error("无法建立", "进程间通道");
}

Handle checked(HANDLE handle) {
    Handle owned(handle);
    if (!owned) fail();
    return owned;
}

// The child reads its first job from us before it starts anything, so joining after the start leaves no gap.
void join_worker_job(const Process& child) {
    const Handle process(::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child.id())));
    if (process && windows::own_job()) ::AssignProcessToJobObject(windows::own_job(), process.get());
}

class SharedEvent final : public Event {
public:
    explicit SharedEvent(SharedHandle handle) : handle_(std::move(handle)) {}

    void set() override { ::SetEvent(handle_->get()); }
    void clear() override { ::ResetEvent(handle_->get()); }
    bool is_set() const override { return ::WaitForSingleObject(handle_->get(), 0) == WAIT_OBJECT_0; }

    bool wait(Seconds limit) const override {
        for (const Deadline deadline(limit);;) {
            if (::WaitForSingleObject(handle_->get(), windows::milliseconds(deadline.remaining())) == WAIT_OBJECT_0) {
                return true;
            }
            if (deadline.expired()) return false;
        }
    }

private:
    SharedHandle handle_;
};

class PipeLink final : public Link {
public:
    PipeLink(Handle pipe, Handle child_end, std::array<SharedHandle, EVENT_COUNT> events)
        : pipe_(std::move(pipe)), child_end_(std::move(child_end)), events_(std::move(events)) {}

    Process start_child(const ProcessOptions& options) override {
        // Our copy of the child's end must go, or its death would not end the stream.
        const Handle child_end = std::move(child_end_);
        std::vector<NativeHandle> handles = {reinterpret_cast<NativeHandle>(child_end.get())};
        for (const SharedHandle& event : events_) handles.push_back(reinterpret_cast<NativeHandle>(event->get()));
        ProcessOptions with_handles = options;
        with_handles.environment[HANDLES_VARIABLE] = join_numbers(handles);
        const Process child = Process::start(with_handles, handles);
        join_worker_job(child);
        return child;
    }

    bool read(char* data, size_t size) override {
        return transfer(size, reading_, [&](size_t done, DWORD piece, OVERLAPPED* operation) {
            return ::ReadFile(pipe_.get(), data + done, piece, nullptr, operation);
        });
    }

    bool write(const char* data, size_t size) override {
        return transfer(size, writing_, [&](size_t done, DWORD piece, OVERLAPPED* operation) {
            return ::WriteFile(pipe_.get(), data + done, piece, nullptr, operation);
        });
    }

    void shut_down() override {
        ::SetEvent(shut_down_.get());
        ::CancelIoEx(pipe_.get(), nullptr);
    }

    std::shared_ptr<Event> event(int index) override { return std::make_shared<SharedEvent>(events_.at(index)); }

private:
    static QString join_numbers(const std::vector<NativeHandle>& handles) {
        QStringList numbers;
        for (const NativeHandle handle : handles) numbers.append(QString::number(handle));
        return numbers.join(',');
    }

    // Each direction has one thread and one completion event of its own.
    template <typename Start>
    bool transfer(size_t size, const Handle& completed, Start start) {
        for (size_t done = 0; done < size;) {
            if (::WaitForSingleObject(shut_down_.get(), 0) == WAIT_OBJECT_0) return false;
            OVERLAPPED operation{};
            operation.hEvent = completed.get();
            const auto piece = static_cast<DWORD>(std::min<size_t>(size - done, PIECE_SIZE));
            if (!start(done, piece, &operation) && ::GetLastError() != ERROR_IO_PENDING) return false;
            const HANDLE waits[] = {completed.get(), shut_down_.get()};
            const bool finished = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
            if (!finished) ::CancelIoEx(pipe_.get(), &operation);
            DWORD count = 0;
            if (!::GetOverlappedResult(pipe_.get(), &operation, &count, TRUE) || !finished || count == 0) return false;
            done += count;
        }
        return true;
    }

    Handle pipe_;
    Handle child_end_;
    std::array<SharedHandle, EVENT_COUNT> events_;
    Handle reading_ = checked(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle writing_ = checked(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle shut_down_ = checked(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
};

}  // namespace

std::unique_ptr<Link> Link::create() {
    const std::wstring name = windows::wide(fmt(R"(\\.\pipe\vantelo-{}-{})", ::GetCurrentProcessId(), random_hex_id()));
    Handle pipe = checked(
        ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, PIECE_SIZE,
                           PIECE_SIZE, 0, nullptr));
    Handle child_end = checked(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_OVERLAPPED, nullptr));
    std::array<SharedHandle, EVENT_COUNT> events;
    for (SharedHandle& event : events) {
        event = std::make_shared<Handle>(checked(::CreateEventW(nullptr, TRUE, FALSE, nullptr)));
    }
    return std::make_unique<PipeLink>(std::move(pipe), std::move(child_end), std::move(events));
}

std::unique_ptr<Link> Link::from_parent() {
    const QStringList numbers = environment_variable(HANDLES_VARIABLE).split(',', Qt::SkipEmptyParts);
    if (numbers.size() != 1 + EVENT_COUNT) fail();
    // The child's own children must not take the handles for theirs.
    set_environment_variable(HANDLES_VARIABLE, "");
    const auto handle = [&](int index) { return reinterpret_cast<HANDLE>(numbers[index].toLongLong()); };
    for (int index = 0; index < numbers.size(); ++index) ::SetHandleInformation(handle(index), HANDLE_FLAG_INHERIT, 0);
    std::array<SharedHandle, EVENT_COUNT> events;
    for (int index = 0; index < EVENT_COUNT; ++index) events[index] = std::make_shared<Handle>(handle(index + 1));
    return std::make_unique<PipeLink>(Handle(handle(0)), Handle(), std::move(events));
}

}  // namespace vantelo::platform
