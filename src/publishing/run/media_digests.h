// The content identity of videos and image sets. Each version of a file is read once, and videos ahead of time.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <future>

#include "store/rules/media.h"

namespace vantelo::publishing {

// An existing file with a video suffix.
bool is_video_file(const QString& path);
// A folder, or a path with an image suffix.
bool is_image_post(const QString& path);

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
    struct Fingerprint {
        QString path_key;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;

        bool operator==(const Fingerprint&) const = default;
    };
    struct Hashed {
        Fingerprint version;
        QString digest;
    };
    using Result = std::shared_future<Hashed>;
    struct Entry {
        QString path_key;
        Result result;
    };

    static Fingerprint media_fingerprint(const QString& path);
    Hashed compute_media_hash(const QString& path) const;
    std::deque<Entry>::iterator find(const QString& path);
    Result remember(const QString& path, const Result& result);

    StopToken stop_;
    HashFile hash_file_;
    // These come last, so that running prefetches are waited for before the rest goes.
    Result last_prefetch_;
    // The oldest first, one for each path.
    std::deque<Entry> cache_;
};

}  // namespace vantelo::publishing
