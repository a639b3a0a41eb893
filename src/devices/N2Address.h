#pragma once
// The address an N2 instrument answers at as it leaves the factory, and so
// the target the window, the dialogs and the command line talk to when they
// are given none.
#include <cstdint>

inline constexpr std::uint8_t kN2DefaultAddress = 248;
