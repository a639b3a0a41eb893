#pragma once
// The probe behind the Comm Settings list and the fallback of the stored port.
#include <cstdint>
#include <vector>

// Empties `list` and appends, ascending, every port number whose device
// exists, busy ones (and the one this program holds) included. Returns 1.
int ListSerialPorts(std::vector<std::uint32_t>& list);
