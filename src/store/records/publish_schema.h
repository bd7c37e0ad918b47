// The tables and indexes of the publish-record database.
#pragma once

#include "store/records/database.h"

namespace vantelo {

// Creates what is missing, and upgrades the databases of older versions.
void prepare_publish_schema(SqlSession& sql);

}  // namespace vantelo
