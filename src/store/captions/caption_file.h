// Caption pools as files: read from xlsx, CSV or text, and written as xlsx.
#pragma once

#include "store/captions/caption_item.h"

namespace vantelo {

// Never empty. Throws ValueError and IoError.
CaptionPool load_copywriting_file(const QString& path);

// The file can be imported again. Returns `path`.
QString export_copywriting_xlsx(const QString& path, const CaptionPool& items);

}  // namespace vantelo
