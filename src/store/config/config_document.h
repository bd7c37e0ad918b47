// The configuration document in memory: its lock, and the rule that every change is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "store/config/config_file.h"

namespace vantelo {

// Any thread may call. Every known section exists and has its proper type.
class ConfigDocument {
public:
    // Loads.
    explicit ConfigDocument(const QString& path);
    // Writes what a background save still holds.
    ~ConfigDocument();

    const QString& path() const { return file_.path(); }

    // Lays the file's sections over those in memory, repairs them and saves. Throws RuntimeError for a damaged or
    // newer document and IoError for one that cannot be read; file and memory then stay as they were. A document that
    // can be read but not written still loads: its save is kept for later, and `unwritable` says why.
    void load();
    // Why the load could not save the document, such as a file made read-only; empty once a save has worked.
    QString unwritable() const;
    // Throws IoError; the changes then stay in memory for the next save.
    void save();
    // Told the reason of each save that fails, a background one too, on the thread that saved. Set it before others
    // save; clear it before what it calls ends.
    void on_failed_save(std::function<void(const QString& reason)> notify);

    // Runs `work` under the lock and saves once for all its changes, also when it throws.
    void with_one_save(const std::function<void()>& work);
    // The same, but a thread of the document's own writes the file, so that the caller does not wait for the disk.
    // Throws the IoError of an earlier background write that failed; its changes go out with this one.
    void with_one_background_save(const std::function<void()>& work);

    // While one exists, changes stay in memory and nothing is written. It takes no lock, so it can last through an
    // import that replaces the file: hold, replace, load, release. A background write still under way ends first.
    class SaveHold {
    public:
        SaveHold(SaveHold&& other) noexcept : document_(std::exchange(other.document_, nullptr)) {}
        // Ends the hold without writing; what changed goes out with the next save.
        ~SaveHold();
        // Ends the hold, and saves when something changed.
        void release();

    private:
        friend ConfigDocument;
        explicit SaveHold(ConfigDocument* document) : document_(document) {}

        ConfigDocument* document_;
    };
    [[nodiscard]] SaveHold hold_saves();

private:
    friend class ConfigSection;
    struct Writer;

    void queue_background_save();
    // For the writer thread, under the lock: the document to write and its generation, or nothing when all is saved.
    std::optional<std::pair<Json, std::uint64_t>> take_unsaved();
    // Under the lock.
    void wait_for_background_save();
    // Skips a document older than the one on disk.
    void write(const Json& document, std::uint64_t generation);

    mutable std::recursive_mutex mutex_;
    Json root_;
    int holds_ = 0;
    bool unsaved_ = false;
    // Counts the documents handed out for writing.
    std::uint64_t generation_ = 0;

    std::mutex file_mutex_;
    ConfigFile file_;
    std::uint64_t written_generation_ = 0;
    QString unwritable_;
    // Under `file_mutex_`.
    std::function<void(const QString&)> failed_save_;

    std::unique_ptr<Writer> writer_;
};

// The base of the classes that each operate some sections of the document.
class ConfigSection {
protected:
    explicit ConfigSection(ConfigDocument& document) : document_(document) {}

    // The lock is re-entrant. An operation holds it from its first check to its save.
    [[nodiscard]] auto locked() const { return std::unique_lock(document_.mutex_); }
    Json& section(const char* name) const { return document_.root_.at(name); }
    void save_change() const { document_.save(); }
    void save_changes_once(const std::function<void()>& work) const { document_.with_one_save(work); }

private:
    ConfigDocument& document_;
};

}  // namespace vantelo
