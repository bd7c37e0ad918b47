// Where downloaded cloud videos are kept.
#pragma once

#include <QString>

namespace vantelo::publishing {

// The installation's folder of downloaded cloud videos.
QString cloud_cache_dir(const QString& install_dir);
// Always inside that folder, whatever the service calls the task.
QString cloud_cache_path(const QString& install_dir, const QString& task_id, int detail_index, const QString& url);

// "0003" for the third video of a task.
QString cloud_video_number(int detail_index);

}  // namespace vantelo::publishing
