#include "publishing/run/media_digests.h"

#include <QFileInfo>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/digest.h"
#include "platform/files.h"

namespace vantelo::publishing {
namespace {

constexpr size_t CACHE_SIZE = 512;
constexpr int HASH_TRIES = 2;
// Stored records carry digests made with this label.
const QByteArray IMAGE_SET_LABEL = "tamor-image-set-v1";

// What `read` gives, with the file's version; nothing when the file changed while it was read. Throws what `read`
// throws, and FileNotFoundError.
std::optional<MediaReading> read_unchanged(const QString& path, const std::function<QString()>& read) {
    const MediaVersion before = media_version(path);
    QString value = read();
    if (media_version(path) != before) return std::nullopt;
    return MediaReading{before, std::move(value)};
}

}  // namespace

bool is_video_file(const QString& path) {
    return VIDEO_EXTENSIONS.contains(file_suffix(path).toLower()) && QFileInfo(path).isFile();
}

bool is_image_post(const QString& path) {
    return has_image_suffix(path) || QFileInfo(path).isDir();
}

MediaVersion media_version(const QString& path) {
    const std::filesystem::path file(platform::resolve_path(path).toStdU16String());
    try {
        return {platform::path_key(path), std::filesystem::file_size(file), std::filesystem::last_write_time(file)};
    } catch (const std::filesystem::filesystem_error&) {
        throw FileNotFoundError(fmt("素材文件不存在或无法读取：{}", path));
    }
}

MediaDigests::MediaDigests(const StopToken& stop, HashFile hash_file)
    : stop_(stop.child()), hash_file_(std::move(hash_file)) {}

MediaDigests::~MediaDigests() {
    stop_.request_stop();
}

void MediaDigests::prefetch_media_hash(const QString& path) {
    if (!is_video_file(path) || find(path) != cache_.end()) return;
    // One after another: side by side they would take the disk and the processor from the starting browser.
    last_prefetch_ = remember(path, std::async(std::launch::async, [this, path, previous = last_prefetch_]() mutable {
                                  if (previous.valid()) std::exchange(previous, {}).wait();
                                  return compute_media_hash(path);
                              }));
}

QString MediaDigests::cached_media_sha256(const QString& path) {
    if (const auto entry = find(path); entry != cache_.end()) {
        const auto earlier = entry->result;
        const bool awaited = earlier.wait_for(0s) != std::future_status::ready;
        try {
            const MediaReading& hashed = earlier.get();
            if (hashed.version == media_version(path)) return hashed.value;
        } catch (const Error&) {
            // An old failure says nothing of the file as it is now.
            if (awaited) throw;
        }
        cache_.erase(entry);
    }
    return remember(path, std::async(std::launch::deferred, [this, path] { return compute_media_hash(path); }))
        .get()
        .value;
}

QString MediaDigests::image_set_sha256(const QString& path) {
    QStringList digests;
    for (const QString& image : image_media_files(path)) digests.append(cached_media_sha256(image));
    if (digests.isEmpty()) return {};
    digests.sort();

    QByteArray input = IMAGE_SET_LABEL + '\0' + QByteArray::number(digests.size()) + '\0';
    for (const QString& digest : digests) input += digest.toLatin1() + '\0';
    return platform::sha256_hex(input);
}

MediaReading MediaDigests::compute_media_hash(const QString& path) const {
    for (int attempt = 0; attempt < HASH_TRIES; ++attempt) {
        if (auto hashed = read_unchanged(path, [&] { return hash_file_(path, stop_); })) return std::move(*hashed);
    }
    throw RuntimeError(fmt("素材在计算哈希期间发生变化，已停止本条：{}", path));
}

std::deque<MediaDigests::Entry>::iterator MediaDigests::find(const QString& path) {
    return std::ranges::find(cache_, platform::path_key(path), &Entry::path_key);
}

MediaDigests::Result MediaDigests::remember(const QString& path, const Result& result) {
    if (cache_.size() == CACHE_SIZE) cache_.pop_front();
    cache_.push_back({platform::path_key(path), result});
    return result;
}

VideoChecksAhead::VideoChecksAhead(const StopToken& stop, Check check)
    : stop_(stop.child()), check_(std::move(check)) {}

VideoChecksAhead::~VideoChecksAhead() {
    stop_.request_stop();
}

void VideoChecksAhead::check_ahead(const QString& path) {
    if (!is_video_file(path) || (ahead_.valid() && ahead_key_ == platform::path_key(path))) return;
    ahead_key_ = platform::path_key(path);
    ahead_ = std::async(std::launch::async, [this, path]() -> std::optional<MediaReading> {
        try {
            return read_unchanged(path, [&] { return check_(path, stop_); });
        } catch (const std::exception&) {
            // Checked again when its row comes, where the failure is reported.
            return std::nullopt;
        }
    });
}

QString VideoChecksAhead::problem(const QString& path) {
    if (ahead_.valid() && ahead_key_ == platform::path_key(path)) {
        const std::optional<MediaReading> checked = ahead_.get();
        try {
            if (checked && checked->version == media_version(path)) return checked->value;
        } catch (const FileNotFoundError&) {
            // The check now says so.
        }
    }
    return check_(path, stop_);
}

}  // namespace vantelo::publishing
