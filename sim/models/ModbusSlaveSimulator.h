#pragma once
// The energy meter's network port as a Modbus slave (address 1): its 44
// holding registers hold 22 single-precision values, low word first, and
// function 3 reads them, in the one framing the meter is set to. A request
// in the other framing is noise to it, so it stays silent. The fault knobs:
// refuse answers with exception 04, garble spoils the check value, truncate
// leaves the last octet off.
#include <array>
#include <cstdint>
#include <string>

#include "sim/Instrument.h"

namespace vantrel::sim {

enum class ModbusSlaveFraming { Ascii, Rtu };

class ModbusSlaveSimulator final : public Instrument {
public:
    static constexpr std::uint8_t kAddress = 1;
    static constexpr int kRegisters = 44;

    explicit ModbusSlaveSimulator(ModbusSlaveFraming framing);

    // Value v lives in registers 2v and 2v + 1 (Temp1, Temp2, ... as the
    // meter's map orders them).
    std::array<float, kRegisters / 2> values;
    // Requests answered so far (exceptions included).
    int requests = 0;

protected:
    std::string handleFrame(const std::string& frame, Duration now) override;

private:
    // The reply PDU (function and data) to a request PDU.
    std::string Answer(std::string_view pdu) const;
    ModbusSlaveFraming framing_;
};

}  // namespace vantrel::sim
