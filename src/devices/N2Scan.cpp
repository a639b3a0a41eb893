#include "devices/N2Scan.h"

#include <algorithm>

#include "devices/CDuneDevice.h"

std::string N2FoundDeviceLine(int number, int address) {
    return "Found Device " + std::to_string(number) + " at Address " + std::to_string(address);
}

void SortAsListBox(std::vector<std::string>& lines) {
    // Plain character order: the lines differ only in digits and spaces,
    // where it agrees with the list box's order.
    std::stable_sort(lines.begin(), lines.end());
}

std::vector<std::string> ScanN2Line(
    CDuneDevice& device,
    const std::function<bool(int address, const std::string& found)>& afterAddress) {
    std::vector<std::string> found;
    for (int address = 0; address <= kN2LastAddress; ++address) {
        const int number = device.N2Identify(static_cast<std::uint8_t>(address));
        std::string line;
        if (number != 0) {
            line = N2FoundDeviceLine(number, address);
            found.push_back(line);
        }
        if (afterAddress && !afterAddress(address, line)) break;
    }
    return found;
}
