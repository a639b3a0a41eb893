#pragma once
// What the MS/TP and Modbus set-up dialogs show of the instrument's network
// port: the texts of their three static fields, read with the Dune driver's
// port operations. The command line prints the same texts.
#include <array>
#include <string>
#include <string_view>

class CDuneDevice;

// The rows of the dialogs' lists, in the order of the instrument's codes:
// bit rates 0 to 3, Modbus framings 1 and 2.
inline constexpr std::array<std::string_view, 4> kPortBitRateTexts{"9600", "19200", "38400",
                                                                   "76800"};
inline constexpr std::array<std::string_view, 2> kPortFormatTexts{"ASCII", "RTU"};
inline constexpr std::string_view kPortReadError = "Err";

struct NetworkPortView {
    std::string address;  // "Err" when the instrument gave none
    std::string bitRate;
    std::string format;  // empty unless asked for
};

// Reads the address, the bit rate and, when `withFormat`, the Modbus
// framing.
NetworkPortView ReadNetworkPortView(CDuneDevice& device, bool withFormat);
