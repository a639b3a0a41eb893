#pragma once
// The Dune BN/MB's settings as its parameter dialog shows them, and back:
// the pulse-width list, the network entries' ranges, the dialog's texts and
// the corrections that zero the temperature difference.
#include <optional>
#include <string>
#include <string_view>

#include "devices/CDuneDevice.h"

// "10" to "100" in steps of 10, then "150" to "5000" in steps of 50.
inline constexpr int kDuneNetPulseWidthRows = 108;
double DuneNetPulseWidthOfRow(int row);
// The row of the width; none when no row has it (the instrument's width
// then stays as it is).
std::optional<int> DuneNetPulseWidthRow(double pulseWidth);

// Units per pulse as its ten-character setting carries it ("%0.3f"); a
// value whose integer part the setting would cut, in full.
std::string DuneNetUnitsPerPulseText(double value);
bool DuneNetUnitsPerPulseFits(double value);
inline constexpr std::string_view kDuneNetUnitsPerPulseTooLarge =
    "Units/Pulse is too large:\nthe instrument takes at most eight digits before the point "
    "(up to 99999999)";

// The network entries as typed (whole numbers, before they are stored in
// the instrument's byte or instance fields): the first out of range, with
// its valid range; none when all three fit.
std::optional<std::string> DuneNetEntryRefusal(long long address, long long maxMaster,
                                               long long deviceId);

// The corrections that make both sensors read the mean of their uncorrected
// readings: `temp1` and `temp2` in °C with the present corrections in them.
struct ZeroedCorrections {
    double t1;
    double t2;
};
ZeroedCorrections ZeroTemperatureDifference(double temp1, double temp2, double t1Correction,
                                            double t2Correction);
// "Zero Temp. Diff." on the instrument: reads the temperatures and the
// corrections, computes the zeroing corrections into the record and sends
// them. `result` is 0, or the failing operation's code; once `computed`,
// the record holds the new corrections (sent or not), and after success the
// temperatures read back, in the record's display unit.
struct ZeroingOutcome {
    int result;
    bool computed;
};
ZeroingOutcome ZeroTemperatureCorrections(CDuneDevice& device, DuneRecord& record,
                                          ProgressSink& progress);

// °C from the record's display unit and back.
double DuneCelsius(double value, char tempUnits);
double DuneDisplayTemperature(double celsius, char tempUnits);

inline constexpr std::string_view kDuneNetDefaultName = "Dune BN/MB Energy Meter";
inline constexpr std::string_view kZeroQuestion =
    "The two temperature probes must be held\nat the same temperature to zero them.\nThis is "
    "considered an advanced function.\n\nDo you want to continue?";
inline constexpr std::string_view kRs485Instructions =
    "To run the RS-485 test:\n1. The device must be in Modbus mode.\n2. Bit rate must be set to "
    "9600.\n3. Address must be set to 1.\n4. The RS-485 port of the device must be connected to "
    "the PC using the RX-48 cable.";
inline constexpr std::string_view kNetSendFailed = "Error sending parameters to device.";
inline constexpr std::string_view kNetSendMatched =
    "Parameters successfully sent and read back from device.";
inline constexpr std::string_view kNetSendMismatch =
    "Error sending parameters to device.  Possible rounding error.  Check that values are as "
    "expected.";
