// The content identity of videos and image sets, and what FFmpeg says of a video. Each version of a file is read once,
// and videos ahead of time.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include "store/rules/media.h"

namespace vantelo::publishing {

// An existing file with a video suffix.
bool is_video_file(const QString& path);
// A folder, or a path with an image suffix.
bool is_image_post(const QString& path);

// A version of a file: it changed when any of these did.
struct MediaVersion {
    QString path_key;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;

    bool operator==(const MediaVersion&) const = default;
};

// Throws FileNotFoundError.
MediaVersion media_version(const QString& path);

// What was read of a file, and the version of the file that it holds for.
struct MediaReading {
    MediaVersion version;
    QString value;
};

// For one thread. The prefetches share nothing with it but their results.
class MediaDigests {
public:
    using HashFile = std::function<QString(const QString& path, const StopToken& stop)>;

    explicit MediaDigests(const StopToken& stop, HashFile hash_file = file_sha256);
    // Cancels the prefetches.
    ~MediaDigests();

    // Returns at once. Does nothing for anything but a video file.
    void prefetch_media_hash(const QString& path);

    // Both throw IoError, StoppedError, and RuntimeError for a file that keeps changing.
    QString cached_media_sha256(const QString& path);
    // Depends on the images' content alone. Empty when the path holds no image.
    QString image_set_sha256(const QString& path);

private:
    using Result = std::shared_future<MediaReading>;
    struct Entry {
        QString path_key;
        Result result;
    };

    MediaReading compute_media_hash(const QString& path) const;
    std::deque<Entry>::iterator find(const QString& path);
    Result remember(const QString& path, const Result& result);

    StopToken stop_;
    HashFile hash_file_;
    // These come last, so that running prefetches are waited for before the rest goes.
    Result last_prefetch_;
    // The oldest first, one for each path.
    std::deque<Entry> cache_;
};

// Looks into the next video while the browser starts or the page of the row before is at work, so that its row need
// not wait for FFmpeg. For one thread.
class VideoChecksAhead {
public:
    // Why the file cannot be uploaded as a video; empty when it can. Throws StoppedError.
    using Check = std::function<QString(const QString& path, const StopToken& stop)>;

    VideoChecksAhead(const StopToken& stop, Check check);
    // Stops the check ahead and waits for it.
    ~VideoChecksAhead();

    // Returns at once. Does nothing for anything but a video file.
    void check_ahead(const QString& path);
    // What the check ahead found, when it read the file as it is now; else what a check finds now. Throws
    // StoppedError.
    QString problem(const QString& path);

private:
    StopToken stop_;
    Check check_;
    QString ahead_key_;
    // Nothing when the file changed while it was read, or the check failed.
    std::future<std::optional<MediaReading>> ahead_;
};

}  // namespace vantelo::publishing
