#include "xlsx/detail/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <QScopeGuard>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/text.h"
#include "xlsx/cell.h"

namespace vantelo::xlsx::detail {
namespace {

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;
using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// The source owns a copy: when libzip 1.7 rewrites only the tail of an archive, it frees even a borrowed buffer.
Source source_of(const QByteArray& bytes) {
    void* copy = bytes.isEmpty() ? nullptr : std::malloc(bytes.size());
    if (copy) std::memcpy(copy, bytes.constData(), bytes.size());
    Source source(zip_source_buffer_create(copy, bytes.size(), 1, nullptr), zip_source_free);
    if (source) return source;
    std::free(copy);
    throw std::bad_alloc();
}

// An entry's content is only read, and stays until the archive is closed, so it is lent rather than copied.
Source borrowed_source_of(const QByteArray& bytes) {
    Source source(zip_source_buffer_create(bytes.isEmpty() ? nullptr : bytes.constData(), bytes.size(), 0, nullptr),
                  zip_source_free);
    if (!source) throw std::bad_alloc();
    return source;
}

Archive open_archive(const Source& source) {
    Archive archive(zip_open_from_source(source.get(), 0, nullptr), zip_discard);
    if (!archive) throw FormatError("文件不完整或不是压缩包");
    zip_source_keep(source.get());
    return archive;
}

zip_int64_t locate(zip_t* archive, const QString& name) {
    return zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

void require(bool succeeded, zip_t* archive) {
    if (!succeeded) throw FormatError(fmt("无法重新打包（{}）", zip_strerror(archive)));
}

// Serves what a writer deflated itself. Its stat names the method, size and checksum, so the archive copies the
// bytes as they are instead of deflating them again.
struct DeflatedReader {
    const DeflatedContent& content;
    qsizetype offset = 0;
    zip_error_t error{};
};

zip_int64_t read_deflated(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* reader = static_cast<DeflatedReader*>(state);
    const QByteArray& bytes = reader->content.bytes;
    switch (command) {
        case ZIP_SOURCE_OPEN:
            reader->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const qsizetype count = std::min<qsizetype>(static_cast<qsizetype>(std::min<zip_uint64_t>(length, INT_MAX)),
                                                        bytes.size() - reader->offset);
            std::memcpy(data, bytes.constData() + reader->offset, static_cast<size_t>(count));
            reader->offset += count;
            return count;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader->error);
            if (!stat) return -1;
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME |
                           ZIP_STAT_ENCRYPTION_METHOD;
            stat->size = static_cast<zip_uint64_t>(reader->content.size);
            stat->comp_size = static_cast<zip_uint64_t>(bytes.size());
            stat->crc = reader->content.crc;
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->encryption_method = ZIP_EM_NONE;
            stat->mtime = std::time(nullptr);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&reader->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&reader->error);
            delete reader;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            zip_error_set(&reader->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// The content stays until the archive is closed, so it is lent.
Source deflated_source_of(const DeflatedContent& content) {
    auto* reader = new DeflatedReader{.content = content};
    Source source(zip_source_function_create(read_deflated, reader, nullptr), zip_source_free);
    if (source) return source;
    delete reader;
    throw std::bad_alloc();
}

void put_source(zip_t* archive, const QString& name, const Source& source) {
    zip_int64_t index = locate(archive, name);
    // libzip 1.7 forgets the level, and deflates at its slowest, when the method named is the entry's old one. A
    // replaced entry was deflated before, so it is asked for the default method, which deflates too.
    const zip_int32_t method = index < 0 ? ZIP_CM_DEFLATE : ZIP_CM_DEFAULT;
    if (index < 0) {
        index = zip_file_add(archive, name.toUtf8().constData(), source.get(), ZIP_FL_ENC_UTF_8);
        require(index >= 0, archive);
    } else {
        require(zip_file_replace(archive, index, source.get(), 0) == 0, archive);
    }
    zip_source_keep(source.get());
    require(zip_set_file_compression(archive, index, method, COMPRESSION_LEVEL) == 0, archive);
}

// `read` fills a buffer and returns the count, 0 at the end, or a negative number on failure. `expected` is the size
// that the archive declares, which sizes the buffer once but is not believed: a larger content still grows it, up to
// the limit.
template <typename Read>
QByteArray read_all(Read read, const QString& name, qint64 expected, qint64 size_limit) {
    QByteArray content(static_cast<int>(std::clamp<qint64>(expected, 0, size_limit) + 1), Qt::Uninitialized);
    qint64 size = 0;
    while (true) {
        if (size == content.size()) {
            if (size > size_limit) throw FormatError(fmt("{} 解压后过大", name));
            content.resize(static_cast<int>(std::min<qint64>(size * 2, size_limit + 1)));
        }
        const zip_int64_t count = read(content.data() + size, static_cast<size_t>(content.size() - size));
        if (count < 0) throw FormatError(fmt("无法解压 {}", name));
        if (count == 0) break;
        size += count;
    }
    if (size > size_limit) throw FormatError(fmt("{} 解压后过大", name));
    content.truncate(static_cast<int>(size));
    return content;
}

// No more than deflating can have shrunk.
qint64 declared_size(zip_t* archive, zip_int64_t index) {
    constexpr qint64 LARGEST_DEFLATE_RATIO = 1032;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return 0;
    const qint64 size = static_cast<qint64>(std::min<zip_uint64_t>(stat.size, std::numeric_limits<int>::max()));
    if (!(stat.valid & ZIP_STAT_COMP_SIZE)) return size;
    return std::min(size, static_cast<qint64>(stat.comp_size) * LARGEST_DEFLATE_RATIO + 64);
}

}  // namespace

ZipArchive::ZipArchive(QByteArray bytes) : bytes_(std::move(bytes)), archive_(open_archive(source_of(bytes_))) {}

bool ZipArchive::contains(const QString& name) const {
    return locate(archive_.get(), name) >= 0;
}

QByteArray ZipArchive::read(const QString& name, qint64 size_limit) const {
    const zip_int64_t index = located(name);
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(archive_.get(), index, 0),
                                                                   zip_fclose);
    const auto read = [&](char* data, size_t size) { return entry ? zip_fread(entry.get(), data, size) : -1; };
    return read_all(read, name, detail::declared_size(archive_.get(), index), size_limit);
}

qint64 ZipArchive::declared_size(const QString& name) const {
    return detail::declared_size(archive_.get(), located(name));
}

ZipArchive::Inflated ZipArchive::inflate_into(const QString& name, char* buffer, qint64 capacity,
                                              const std::function<bool(qint64 arrived)>& arrived) const {
    // Small enough that the first rows are soon at hand, large enough that waking the readers costs little.
    constexpr qint64 PIECE_BYTES = 256 << 10;
    const zip_int64_t index = located(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t NEEDED = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || (stat.valid & NEEDED) != NEEDED ||
        stat.comp_method != ZIP_CM_DEFLATE || stat.encryption_method != ZIP_EM_NONE) {
        return {};
    }
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(
        zip_fopen_index(archive_.get(), index, ZIP_FL_COMPRESSED), zip_fclose);
    z_stream stream{};
    if (!entry || inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw FormatError(fmt("无法解压 {}", name));
    const auto end = qScopeGuard([&] { inflateEnd(&stream); });
    std::vector<char> packed(static_cast<size_t>(PIECE_BYTES));
    for (int status = Z_OK; status != Z_STREAM_END;) {
        if (stream.avail_in == 0) {
            const zip_int64_t count = zip_fread(entry.get(), packed.data(), packed.size());
            if (count <= 0) throw FormatError(fmt("无法解压 {}", name));
            stream.next_in = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_in = static_cast<uInt>(count);
        }
        const qint64 size = static_cast<qint64>(stream.total_out);
        if (size >= capacity) return {};
        stream.next_out = reinterpret_cast<Bytef*>(buffer + size);
        stream.avail_out = static_cast<uInt>(std::min(PIECE_BYTES, capacity - size));
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) throw FormatError(fmt("无法解压 {}", name));
        if (!arrived(static_cast<qint64>(stream.total_out))) return {};
    }
    return {static_cast<qint64>(stream.total_out), static_cast<quint32>(stat.crc)};
}

zip_int64_t ZipArchive::located(const QString& name) const {
    const zip_int64_t index = locate(archive_.get(), name);
    if (index < 0) throw FormatError(fmt("缺少 {}", name));
    return index;
}

QByteArray ZipArchive::changed(const ZipChanges& changes, const DeflatedChanges& deflated) const {
    const Source source = source_of(bytes_);
    Archive archive = open_archive(source);
    for (const auto& [name, content] : deflated) put_source(archive.get(), name, deflated_source_of(content));
    for (const auto& [name, content] : changes) {
        if (content) {
            put_source(archive.get(), name, borrowed_source_of(*content));
        } else if (const zip_int64_t index = locate(archive.get(), name); index >= 0) {
            require(zip_delete(archive.get(), index) == 0, archive.get());
        }
    }
    require(zip_close(archive.get()) == 0, archive.get());
    static_cast<void>(archive.release());

    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool sized = zip_source_stat(source.get(), &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
    const bool opened = zip_source_open(source.get()) == 0;
    const auto read = [&](char* data, size_t size) { return opened ? zip_source_read(source.get(), data, size) : -1; };
    return read_all(read, "表格", sized ? static_cast<qint64>(stat.size) : 0, std::numeric_limits<int>::max() - 1);
}

}  // namespace vantelo::xlsx::detail
