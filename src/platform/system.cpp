#include "platform/system.h"

namespace vantelo::platform {

QString error_trace(const std::exception& error) {
    const auto* own = dynamic_cast<const Error*>(&error);
    return (own ? describe_stack(own->stack()) : QString()) + describe_error(error);
}

}  // namespace vantelo::platform
