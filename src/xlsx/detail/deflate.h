// Deflates a large part while it is being written, piece by piece on several threads, into one ordinary stream.
#pragma once

#include <QByteArray>
#include <functional>

namespace vantelo::xlsx::detail {

// Sheets are so repetitive that the higher levels cost much time for little gain.
inline constexpr int COMPRESSION_LEVEL = 1;

// As an archive entry stores it: raw deflate, with the checksum and size of what it unpacks to.
struct DeflatedContent {
    QByteArray bytes;
    quint32 crc = 0;
    qint64 size = 0;
};

// `write(index, out)` appends piece `index` to `out`. It is called once for each piece, from several threads at a
// time, so it may only read what it shares. What it throws is thrown here, once every thread has stopped. The pieces
// follow each other in the stream in the order of their numbers.
using PieceWriter = std::function<void(int index, QByteArray& out)>;
DeflatedContent deflate_pieces(int count, const PieceWriter& write);

}  // namespace vantelo::xlsx::detail
