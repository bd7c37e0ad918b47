// Generated videos, and what ffprobe says about media files.
#pragma once

#include <QString>

namespace vantelo::test {

// A moving picture with sound, a key frame every second, and a hard cut every three seconds.
QString make_video(const QString& path, int seconds, const QString& size = "160x120");

// Such as "codec_name" or "width", of every stream, joined by commas.
QString probe_streams(const QString& path, const QString& field);
double probe_seconds(const QString& path);

}  // namespace vantelo::test
