// Where downloaded cloud videos are kept.
#pragma once

#include <QString>

#include "store/task_settings.h"

namespace vantelo::publishing {

// The installation's folder of downloaded cloud videos.
QString cloud_cache_dir(const QString& install_dir);
// Always inside that folder, whatever the service calls the task.
QString cloud_cache_path(const QString& install_dir, const QString& task_id, int detail_index, const QString& url);

// `given` when it is a file of the cache, links and ".." resolved, else the cache path made anew from the item: a path
// from a task record, which an import or another hand may have written, never chooses where a download goes or which
// file is published.
QString confined_cache_path(const QString& install_dir, const QString& given, const CloudItem& item);

// "0003" for the third video of a task.
QString cloud_video_number(int detail_index);

}  // namespace vantelo::publishing
