/*
 * Moves the IEEE single's exponent to the top byte and the sign just below it, keeping the
 * mantissa. Example: 1.0f (3F800000) becomes 7F000000, and -1.0f becomes 7F800000.
 */
#include "sim/models/DeviceFloat.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace vantrel::sim {

std::string EncodeDeviceFloat(float value) {
    const auto ieee = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = ieee >> 31;
    const std::uint32_t exponent = (ieee >> 23) & 0xFFu;
    const std::uint32_t mantissa = ieee & 0x7FFFFFu;
    const std::uint32_t device = exponent << 24 | sign << 23 | mantissa;
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(device));
    return text;
}

}  // namespace vantrel::sim
