#include "updater/bsdiff.h"

#include <bzlib.h>
#include <QtEndian>
#include <string_view>

#include "updater/files.h"
#include "updater/report.h"

namespace vantelo::updater {
namespace {

constexpr qint64 HEADER_SIZE = 32;

[[noreturn]] void fail_range() {
    throw UpdateApplyError("主程序二进制差分范围无效。");
}

// Sign and magnitude, least significant byte first.
qint64 offtin(const char* bytes) {
    const auto bits = qFromLittleEndian<quint64>(bytes);
    const auto magnitude = static_cast<qint64>(bits & ~(1ULL << 63));
    return bits >> 63 ? -magnitude : magnitude;
}

qint64 checked_sum(qint64 left, qint64 right) {
    qint64 sum = 0;
    if (__builtin_add_overflow(left, right, &sum)) fail_range();
    return sum;
}

std::string_view map_whole(QFile& file) {
    if (file.size() == 0) return {};
    const uchar* data = file.map(0, file.size());
    if (!data) throw SystemError("无法读取文件：" + file.fileName() + "（" + file.errorString() + "）");
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(file.size())};
}

class Bzip2Block {
public:
    explicit Bzip2Block(std::string_view compressed) : rest_(compressed), ended_(compressed.empty()) {
        if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) throw SystemError("内存不足");
    }
    Bzip2Block(const Bzip2Block&) = delete;
    ~Bzip2Block() { BZ2_bzDecompressEnd(&stream_); }

    // False when the block holds fewer than `size` more bytes.
    bool read(char* data, qint64 size) {
        stream_.next_out = data;
        stream_.avail_out = static_cast<unsigned>(size);
        while (stream_.avail_out > 0 && !ended_) {
            if (stream_.avail_in == 0) feed();
            const int result = BZ2_bzDecompress(&stream_);
            ended_ = result == BZ_STREAM_END;
            const bool starved = stream_.avail_out > 0 && stream_.avail_in == 0 && rest_.empty();
            if (!ended_ && (result != BZ_OK || starved)) throw SystemError("bzip2 数据已损坏或不完整");
        }
        return stream_.avail_out == 0;
    }

private:
    void feed() {
        const std::string_view piece = rest_.substr(0, PIECE_SIZE);
        rest_.remove_prefix(piece.size());
        stream_.next_in = const_cast<char*>(piece.data());
        stream_.avail_in = static_cast<unsigned>(piece.size());
    }

    std::string_view rest_;
    bool ended_;
    bz_stream stream_{};
};

// Adds the old bytes from `position` on to `data`. Positions outside the old file count as 0.
void add_old_bytes(char* data, qint64 size, std::string_view old, qint64 position) {
    const qint64 end = std::min<qint64>(checked_sum(position, size), std::ssize(old));
    for (qint64 index = std::max<qint64>(position, 0); index < end; ++index) {
        data[index - position] = static_cast<char>(data[index - position] + old[index]);
    }
}

void rebuild(std::string_view old, Bzip2Block& control, Bzip2Block& diff, Bzip2Block& extra, qint64 missing,
             OutputFile& output) {
    std::vector<char> piece(PIECE_SIZE);
    qint64 old_position = 0;
    const auto pass_on = [&](Bzip2Block& block, qint64 length) {
        if (length < 0 || length > missing) fail_range();
        missing -= length;
        for (qint64 size = 0; length > 0; length -= size) {
            size = std::min(length, PIECE_SIZE);
            if (!block.read(piece.data(), size)) fail_range();
            if (&block == &diff) {
                add_old_bytes(piece.data(), size, old, old_position);
                old_position += size;
            }
            output.write(piece.data(), size);
        }
    };
    while (missing > 0) {
        char triple[24];
        if (!control.read(triple, sizeof triple)) throw UpdateApplyError("主程序二进制差分控制块损坏。");
        pass_on(diff, offtin(triple));
        pass_on(extra, offtin(triple + 8));
        old_position = checked_sum(old_position, offtin(triple + 16));
    }
}

}  // namespace

void apply_bsdiff(const QString& old_file, const QString& patch_file, const QString& new_file) {
    InputFile patch_input(patch_file);
    const std::string_view patch = map_whole(patch_input);
    if (std::ssize(patch) < HEADER_SIZE || !patch.starts_with("BSDIFF40"))
        throw UpdateApplyError("主程序二进制差分格式错误。");

    const qint64 control_size = offtin(&patch[8]);
    const qint64 diff_size = offtin(&patch[16]);
    const qint64 new_size = offtin(&patch[24]);
    const std::string_view blocks = patch.substr(HEADER_SIZE);
    if (control_size < 0 || diff_size < 0 || new_size < 0 || diff_size > std::ssize(blocks) - control_size) {
        throw UpdateApplyError("主程序二进制差分头无效。");
    }
    Bzip2Block control(blocks.substr(0, control_size));
    Bzip2Block diff(blocks.substr(control_size, diff_size));
    Bzip2Block extra(blocks.substr(control_size + diff_size));

    InputFile old_input(old_file);
    OutputFile output(new_file);
    rebuild(map_whole(old_input), control, diff, extra, new_size, output);
    output.finish();
}

}  // namespace vantelo::updater
