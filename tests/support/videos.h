// Video files for tests that publish: real ones, which FFmpeg and the program's own check take for what they are.
#pragma once

#include <QByteArray>

namespace vantelo::test {

// One black frame of 16 by 16 in an MP4 file of under a kilobyte. `tag` goes into a box that players skip, so that
// videos with different tags have different digests.
QByteArray small_video(const QByteArray& tag = {});

}  // namespace vantelo::test
