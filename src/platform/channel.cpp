// A message travels as its length, in the machine's byte order, and its bytes.
#include "platform/channel.h"

namespace vantelo::platform {

Channel::Channel(std::unique_ptr<Link> link)
    : link_(std::move(link)), reader_([this] { read_messages(); }), writer_([this] { write_messages(); }) {}

Channel::~Channel() {
    link_->shut_down();
    reader_.join();
    writer_.join();
}

bool Channel::send(QByteArray message) {
    const std::lock_guard lock(mutex_);
    if (!can_send_) return false;
    outbox_.push_back(std::move(message));
    outbox_changed_.notify_all();
    return true;
}

bool Channel::flush(Seconds limit) {
    std::unique_lock lock(mutex_);
    outbox_changed_.wait_for(lock, limit, [this] { return outbox_.empty() || !can_send_; });
    return outbox_.empty();
}

std::optional<QByteArray> Channel::receive(Seconds limit) {
    std::unique_lock lock(mutex_);
    if (limit > 0s) arrived_.wait_for(lock, limit, [this] { return !inbox_.empty() || ended_.is_set(); });
    if (inbox_.empty()) return std::nullopt;
    QByteArray message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
}

void Channel::on_arrival(std::function<void()> notify) {
    const std::lock_guard lock(notify_mutex_);
    notify_ = std::move(notify);
}

// Apart from the queue's lock, so that a receiver that takes the message at once does not wait for it.
void Channel::notify_arrival() {
    const std::lock_guard lock(notify_mutex_);
    if (notify_) notify_();
}

void Channel::read_messages() {
    for (qint32 size = 0; link_->read(reinterpret_cast<char*>(&size), sizeof size) && size >= 0;) {
        QByteArray message(size, Qt::Uninitialized);
        if (!link_->read(message.data(), size)) break;
        {
            const std::lock_guard lock(mutex_);
            inbox_.push_back(std::move(message));
            arrived_.notify_all();
        }
        notify_arrival();
    }
    {
        const std::lock_guard lock(mutex_);
        can_send_ = false;
        ended_.set();
        arrived_.notify_all();
        outbox_changed_.notify_all();
    }
    notify_arrival();
}

void Channel::write_messages() {
    std::unique_lock lock(mutex_);
    while (true) {
        outbox_changed_.wait(lock, [this] { return !outbox_.empty() || !can_send_; });
        if (!can_send_) return;
        const QByteArray message = outbox_.front();
        const qint32 size = message.size();
        lock.unlock();
        const bool written =
            link_->write(reinterpret_cast<const char*>(&size), sizeof size) && link_->write(message.constData(), size);
        lock.lock();
        if (written) {
            outbox_.pop_front();
        } else {
            can_send_ = false;
        }
        outbox_changed_.notify_all();
    }
}

}  // namespace vantelo::platform
