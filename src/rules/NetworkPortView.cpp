/*
 * Reads the port settings from a Dune device and turns each into display text; a negative code, or
 * one outside the table, is shown as the read-error text.
 */
#include "rules/NetworkPortView.h"

#include "devices/CDuneDevice.h"

NetworkPortView ReadNetworkPortView(CDuneDevice& device, bool withFormat) {
    NetworkPortView view;
    const int address = device.ReadNetworkAddress();
    view.address = address < 0 ? std::string(kPortReadError) : std::to_string(address);
    const int rate = device.ReadBitRate();
    // Bit rate codes index the table from 0, so code 1 shows "19200".
    view.bitRate = rate < 0 || rate >= static_cast<int>(kPortBitRateTexts.size())
                       ? std::string(kPortReadError)
                       : std::string(kPortBitRateTexts[static_cast<std::size_t>(rate)]);
    if (withFormat) {
        const int format = device.ReadModbusMode();
        // Framing codes start at 1, so code 2 shows kPortFormatTexts[1], "RTU", and codes 0 or 3
        // show "Err".
        view.format = format < 1 || format > static_cast<int>(kPortFormatTexts.size())
                          ? std::string(kPortReadError)
                          : std::string(kPortFormatTexts[static_cast<std::size_t>(format - 1)]);
    }
    return view;
}
