#pragma once
// Numbers read from the start of a text the way the C scanners read "%d" and "%lf": leading white
// space is skipped, a sign is allowed and whatever follows the number is ignored. Unlike the
// scanners, a value outside the range of the type is refused instead of being undefined. Decimal
// points are always '.', whatever the process's locale.

#include <cstdint>
#include <string_view>

namespace KMTextNumber {

bool scanInt32(std::string_view text, int32_t& value);
bool scanDouble(std::string_view text, double& value);

} // namespace KMTextNumber

namespace KMTextNumber {

// As "%f": a 32-bit float; a value beyond the float range is refused.
bool scanFloat(std::string_view text, float& value);

} // namespace KMTextNumber
