/*
 * Builds and throws the run-time failure; what() holds only the number, so a handler reads
 * location and detail from the fields.
 */
#include "platform/os/failure.h"

namespace zorvane {

RuntimeFailure::RuntimeFailure(int16_t number_, int16_t location_, std::string detail_)
    : std::runtime_error("run-time error " + std::to_string(number_)),
      number(number_),
      location(location_),
      detail(std::move(detail_)) {}

void RaiseFailure(int16_t number, int16_t location, std::string detail) {
    throw RuntimeFailure(number, location, std::move(detail));
}

}  // namespace zorvane
