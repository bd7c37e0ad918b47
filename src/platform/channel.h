// Messages and events between this program and one child process of it. Any thread may call anything.
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/link.h"

namespace vantelo::platform {

class Channel {
public:
    // Link::create() in the parent, where it can be used before the child starts; Link::from_parent() in the child.
    explicit Channel(std::unique_ptr<Link> link);
    // Drops what has not left yet; see flush.
    ~Channel();

    // Once per channel. Throws IoError.
    Process start_child(const ProcessOptions& options) { return link_->start_child(options); }

    // Never blocks. Messages arrive whole and in order. False when the other side is known to be gone.
    bool send(QByteArray message);
    // True once all that was sent has left, so that it arrives even if this process dies.
    bool flush(Seconds limit);

    // Nothing when `limit` passes, or at once when the other side is gone and all its messages have been taken.
    std::optional<QByteArray> receive(Seconds limit);

    // Set when the other side has closed or died, after its last message has become ready to take.
    const Event& ended() const { return ended_; }
    // Called on the channel's own thread whenever a message has become ready to take, and once more when the other
    // side has ended. It must not block; nothing calls it any more once another has replaced it.
    void on_arrival(std::function<void()> notify);
    // The same flag on both sides, for `index` below Link::EVENT_COUNT. It may outlive the channel.
    std::shared_ptr<Event> event(int index) const { return link_->event(index); }

private:
    void read_messages();
    void notify_arrival();
    void write_messages();

    std::unique_ptr<Link> link_;
    LocalEvent ended_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::condition_variable outbox_changed_;
    std::deque<QByteArray> inbox_;
    std::deque<QByteArray> outbox_;
    std::mutex notify_mutex_;
    std::function<void()> notify_;
    bool can_send_ = true;
    std::thread reader_;
    std::thread writer_;
};

}  // namespace vantelo::platform
