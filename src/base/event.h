// A flag that threads, or processes, can set, clear and wait for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantelo {

using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

// Stands for "no limit" and still fits every clock's arithmetic.
inline constexpr Seconds FOREVER = 24h * 365;

class Event {
public:
    virtual ~Event() = default;
    virtual void set() = 0;
    virtual void clear() = 0;
    virtual bool is_set() const = 0;
    // True as soon as the flag is set. The limit is real time; product code waits through Clock::wait.
    virtual bool wait(Seconds limit) const = 0;
};

// An event within one process.
class LocalEvent final : public Event {
public:
    void set() override;
    void clear() override;
    bool is_set() const override;
    bool wait(Seconds limit) const override;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace vantelo
