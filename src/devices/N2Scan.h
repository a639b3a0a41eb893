#pragma once
// The N2 line scan of the advanced N2 dialog, shared with the command line:
// every address from 0 to 255 is asked to identify itself, and each one that
// answers gives a line "Found Device <number> at Address <address>".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/N2Address.h"

class CDuneDevice;

inline constexpr int kN2LastAddress = 255;

std::string N2FoundDeviceLine(int number, int address);

// The lines in the order the dialog's list box keeps them: alphabetical by
// their text, so "Found Device 10 ..." comes before "Found Device 9 ...".
void SortAsListBox(std::vector<std::string>& lines);

// Scans the line. `afterAddress` runs after each address with the address
// and the line found there (empty when none); when it returns false the scan
// stops before the next address. Returns the lines found, in scan order.
std::vector<std::string> ScanN2Line(
    CDuneDevice& device,
    const std::function<bool(int address, const std::string& found)>& afterAddress);
