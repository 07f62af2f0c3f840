#pragma once
// The numeric value of a text, as the command line, the configuration and the drop files give
// their numbers: "2" on a port line, " 10" after a slash, "COM2" (no number at all).
#include <string_view>

#include "session/door_session.h"

namespace zorvane {

/// Leading blanks skipped, then an optional sign and a decimal number (digits with an optional
/// fraction) read up to the first character that cannot belong to it, rounded to the nearest
/// integer (halves to the even neighbour). No number gives 0; a huge one an infinity.
double LeadingNumber(std::string_view text);

/// The leading number held to the i16 range.
i16 NumericValue(std::string_view text);

}  // namespace zorvane
