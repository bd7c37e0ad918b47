// One request and its answer through libcurl, without redirects. Only HttpClient calls this.
#pragma once

#include "base/clock.h"
#include "net/http_client.h"

namespace vantelo::net {

HttpResponse transfer(const HttpRequest& request, const BodySink& sink, const QString& ca_file,
                      const Deadline& deadline);

}  // namespace vantelo::net
