#include "store/config/config_document.h"

#include "store/config/config_schema.h"

namespace vantelo {

ConfigDocument::ConfigDocument(const QString& path) : file_(path), root_(default_config()) {
    load();
}

void ConfigDocument::load() {
    const std::lock_guard lock(mutex_);
    root_.update(file_.read());
    repair_config(root_);
    save();
}

void ConfigDocument::save() {
    const std::lock_guard lock(mutex_);
    unsaved_ = true;
    if (holds_ > 0) return;
    file_.write(root_);
    unsaved_ = false;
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
