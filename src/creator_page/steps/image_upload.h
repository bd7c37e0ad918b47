// Finds the images of an image post, hands them to the upload page and waits until it is ready.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// The file itself or the images directly in the folder, by name in lower case.
QStringList image_upload_paths(const QString& media);
// A file that cannot be read counts nothing.
qint64 total_size(const QStringList& paths);

// These throw StepFailure.
QStringList checked_images(const StepContext& step, const QString& media);
void upload_images(const StepContext& step, const QStringList& images);
void wait_image_upload_ready(const StepContext& step, int expected_count);

}  // namespace vantelo::creator_page
