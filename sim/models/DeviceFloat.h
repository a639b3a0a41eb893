#pragma once
// The instruments' own float layout as text: eight hex digits, the 8-bit
// exponent first, the sign in the top bit of the second byte, then the
// mantissa (IEEE 754 single precision bits, rearranged). Written apart from
// the driver's decoder so that the two cannot share one mistake.
#include <string>

namespace vantrel::sim {

std::string EncodeDeviceFloat(float value);

}  // namespace vantrel::sim
