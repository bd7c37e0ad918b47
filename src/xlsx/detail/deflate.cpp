#include "xlsx/detail/deflate.h"

#include <zlib.h>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "xlsx/cell.h"

namespace vantelo::xlsx::detail {
namespace {

// Beyond these the pieces of a large sheet wait on memory more than on the processor.
constexpr unsigned MAX_THREADS = 8;
// What one thread writes before it deflates; a piece starts without the window of the one before, so this also
// bounds what the pieces lose in size (a few bytes each).
constexpr int SCRATCH_BYTES = 512 << 10;
constexpr int MEMORY_LEVEL = 8;

struct Piece {
    QByteArray bytes;
    uLong crc = 0;
    qint64 size = 0;
};

class Deflater {
public:
    Deflater() {
        if (deflateInit2(&stream_, COMPRESSION_LEVEL, Z_DEFLATED, -MAX_WBITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { deflateEnd(&stream_); }

    // The last piece ends the stream. Any other ends on a byte boundary and without the final mark, so that the next
    // piece's blocks can follow it.
    QByteArray pack(const QByteArray& text, bool last) {
        if (deflateReset(&stream_) != Z_OK) throw FormatError("无法压缩表格内容");
        // Room for what the flush adds beyond the bound of a finished stream.
        constexpr uLong FLUSH_BYTES = 16;
        out_.resize(static_cast<int>(deflateBound(&stream_, static_cast<uLong>(text.size())) + FLUSH_BYTES));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        stream_.avail_in = static_cast<uInt>(text.size());
        stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
        stream_.avail_out = static_cast<uInt>(out_.size());
        while (true) {
            const int status = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
            if (last ? status == Z_STREAM_END : (status == Z_OK && stream_.avail_out > 0)) break;
            if (status != Z_OK && status != Z_BUF_ERROR) throw FormatError("无法压缩表格内容");
            const qsizetype written = out_.size() - stream_.avail_out;
            out_.resize(out_.size() * 2);
            stream_.next_out = reinterpret_cast<Bytef*>(out_.data() + written);
            stream_.avail_out = static_cast<uInt>(out_.size() - written);
        }
        return QByteArray(out_.constData(), out_.size() - static_cast<int>(stream_.avail_out));
    }

private:
    z_stream stream_{};
    // Kept from piece to piece, so that a thread touches fresh memory only once.
    QByteArray out_;
};

}  // namespace

DeflatedContent deflate_pieces(int count, const PieceWriter& write) {
    // No pieces still make a stream: one empty final block.
    const int total = std::max(count, 1);
    std::vector<Piece> pieces(static_cast<size_t>(total));
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto work = [&] {
        try {
            Deflater deflater;
            QByteArray text;
            // Reserved, so that emptying it keeps its memory.
            text.reserve(SCRATCH_BYTES);
            for (int index; !failed && (index = next++) < total;) {
                text.resize(0);
                if (index < count) write(index, text);
                Piece& piece = pieces[static_cast<size_t>(index)];
                piece.size = text.size();
                piece.crc =
                    crc32_z(0, reinterpret_cast<const Bytef*>(text.constData()), static_cast<size_t>(text.size()));
                piece.bytes = deflater.pack(text, index == total - 1);
            }
        } catch (...) {
            const std::scoped_lock lock(failure_lock);
            if (!failure) failure = std::current_exception();
            failed = true;
        }
    };
    {
        const unsigned threads =
            std::min({std::max(std::thread::hardware_concurrency(), 1U), MAX_THREADS, static_cast<unsigned>(total)});
        std::vector<std::jthread> helpers;
        for (unsigned helper = 1; helper < threads; ++helper) helpers.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);

    DeflatedContent content;
    qsizetype packed = 0;
    for (const Piece& piece : pieces) packed += piece.bytes.size();
    content.bytes.reserve(static_cast<int>(packed));
    for (const Piece& piece : pieces) {
        content.bytes.append(piece.bytes);
        content.crc = static_cast<quint32>(crc32_combine(content.crc, piece.crc, static_cast<z_off_t>(piece.size)));
        content.size += piece.size;
    }
    return content;
}

}  // namespace vantelo::xlsx::detail
