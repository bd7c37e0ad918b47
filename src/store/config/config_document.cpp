#include "store/config/config_document.h"

#include <condition_variable>
#include <optional>
#include <thread>

#include "base/error.h"
#include "store/config/config_schema.h"

namespace vantelo {

// Writes the document as it stands when the thread comes to it. The copy is taken here, under the document's lock,
// so a caller that asks for a save does not pay for it; requests that come in meanwhile are served by one write.
struct ConfigDocument::Writer {
    explicit Writer(ConfigDocument& document) : thread([this, &document] { run(document); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void run(ConfigDocument& document) {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return requested || stopping; });
                if (!requested) return;
            }
            std::optional<std::pair<Json, std::uint64_t>> snapshot;
            {
                // The order of the locks is that of `queue_background_save`.
                const std::lock_guard document_lock(document.mutex_);
                const std::lock_guard lock(mutex);
                // A caller that waited for the save may have written it itself.
                if (!std::exchange(requested, false)) continue;
                snapshot = document.take_unsaved();
                writing = snapshot.has_value();
            }
            if (!snapshot) continue;
            std::optional<QString> error;
            try {
                document.write(snapshot->first, snapshot->second);
            } catch (const IoError& failure) {
                error = failure.message();
            }
            const std::lock_guard lock(mutex);
            writing = false;
            if (error) failure = error;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    bool writing = false;
    bool stopping = false;
    std::optional<QString> failure;
    std::thread thread;
};

ConfigDocument::ConfigDocument(const QString& path) : root_(default_config()), file_(path) {
    load();
}

ConfigDocument::~ConfigDocument() = default;

void ConfigDocument::load() {
    const std::lock_guard lock(mutex_);
    wait_for_background_save();
    {
        const std::lock_guard file_lock(file_mutex_);
        root_.update(file_.read());
    }
    repair_config(root_);
    // What was read is all there; the program can start with it and say what keeps it from being saved.
    try {
        save();
    } catch (const IoError& error) {
        unwritable_ = error.message();
    }
}

QString ConfigDocument::unwritable() const {
    const std::lock_guard lock(mutex_);
    return unwritable_;
}

void ConfigDocument::save() {
    const std::lock_guard lock(mutex_);
    unsaved_ = true;
    if (holds_ > 0) return;
    write(root_, ++generation_);
    unsaved_ = false;
    unwritable_.clear();
}

void ConfigDocument::write(const Json& document, std::uint64_t generation) {
    const std::lock_guard lock(file_mutex_);
    if (generation <= written_generation_) return;
    try {
        file_.write(document);
    } catch (const IoError& error) {
        if (failed_save_) failed_save_(error.message());
        throw;
    }
    written_generation_ = generation;
}

void ConfigDocument::on_failed_save(std::function<void(const QString& reason)> notify) {
    const std::lock_guard lock(file_mutex_);
    failed_save_ = std::move(notify);
}

void ConfigDocument::with_one_background_save(const std::function<void()>& work) {
    const std::lock_guard lock(mutex_);
    ++holds_;
    try {
        work();
    } catch (...) {
        --holds_;
        queue_background_save();
        throw;
    }
    --holds_;
    queue_background_save();
}

void ConfigDocument::queue_background_save() {
    if (!writer_) writer_ = std::make_unique<Writer>(*this);
    std::unique_lock lock(writer_->mutex);
    const std::optional<QString> failure = std::exchange(writer_->failure, std::nullopt);
    // What the failed write held is still in memory, and goes out now.
    unsaved_ = unsaved_ || failure.has_value();
    if (holds_ == 0 && unsaved_) {
        writer_->requested = true;
        lock.unlock();
        writer_->changed.notify_all();
    }
    if (failure) throw IoError(*failure);
}

std::optional<std::pair<Json, std::uint64_t>> ConfigDocument::take_unsaved() {
    if (holds_ > 0 || !unsaved_) return {};
    unsaved_ = false;
    return std::pair(root_, ++generation_);
}

void ConfigDocument::wait_for_background_save() {
    if (!writer_) return;
    // The caller holds the document's lock, so the writer cannot take a request that is still waiting: it is written
    // here, as the writer would have.
    std::unique_lock lock(writer_->mutex);
    writer_->changed.wait(lock, [this] { return !writer_->writing; });
    if (!std::exchange(writer_->requested, false) || !unsaved_) return;
    lock.unlock();
    try {
        save();
    } catch (const IoError& failure) {
        lock.lock();
        writer_->failure = failure.message();
    }
}

void ConfigDocument::with_one_save(const std::function<void()>& work) {
    const std::lock_guard lock(mutex_);
    SaveHold hold = hold_saves();
    try {
        work();
    } catch (...) {
        hold.release();
        throw;
    }
    hold.release();
}

ConfigDocument::SaveHold ConfigDocument::hold_saves() {
    const std::lock_guard lock(mutex_);
    wait_for_background_save();
    ++holds_;
    return SaveHold(this);
}

ConfigDocument::SaveHold::~SaveHold() {
    if (!document_) return;
    const std::lock_guard lock(document_->mutex_);
    --document_->holds_;
}

void ConfigDocument::SaveHold::release() {
    ConfigDocument* document = std::exchange(document_, nullptr);
    if (!document) return;
    const std::lock_guard lock(document->mutex_);
    --document->holds_;
    if (document->unsaved_) document->save();
}

}  // namespace vantelo
