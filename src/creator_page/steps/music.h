// Adds a piece from the site's music list.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// `music` is the row's cell: empty for none, "random", or keywords of which one line is searched for.
void add_video_music(const StepContext& step, const QString& music);
void add_image_music(const StepContext& step, const QString& music);

}  // namespace vantelo::creator_page
