#pragma once
// The Modbus readback of an energy meter: three reads of its 44 holding
// registers, each listed as the 22 values of the register map, then the
// verdict. The dialog and the command line show the same lines.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "netproto/ModbusReference.h"

class CModbusClient;

namespace vantrel::netproto {

struct ModbusMapRow {
    std::string_view name;  // the line reads "<name> = %f"
    int firstRegister;
    // The reference value the row is compared with; null for none.
    std::optional<double> ModbusReference::*reference;
};

// The 22 values, two registers each, low word first.
std::span<const ModbusMapRow> ModbusRegisterMap();

inline constexpr int kReadbackRegisters = 44;
inline constexpr int kReadbackPasses = 3;
inline constexpr std::string_view kReadError = "Error Reading Device!";
inline constexpr std::string_view kTestPassed = "Test Passed!";
inline constexpr std::string_view kNoReference =
    "No reference values were compared; only the replies were checked.";

// One line of the list: "<name> = " and "%f" of the value.
std::string ModbusValueLine(std::string_view name, float value);

// True when the meter's value is the reference value in single precision,
// the form the meter keeps it in.
bool MatchesReference(float meterValue, double referenceValue);

// "Reference values compared: KFactor, Offset (FlowFilter, EnergyFilter not
// given)."
std::string ComparedReferenceLine(const ModbusReference& reference);

// Runs the three passes over `client` (framing and port set by the caller),
// handing each line to `addLine` as it comes. Without a reference only the
// replies are judged; with one, only the values it gives are compared, and
// with `sayCompared` the line of ComparedReferenceLine comes before the
// verdict. True when the test passed.
bool RunModbusReadback(CModbusClient& client, const std::optional<ModbusReference>& reference,
                       const std::function<void(const std::string&)>& addLine,
                       bool sayCompared = false);

}  // namespace vantrel::netproto
