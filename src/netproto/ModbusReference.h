#pragma once
// The four settings the Modbus readback compares with what the meter's
// network port reports.
namespace vantrel::netproto {
struct ModbusReference {
    double kFactor = 0, offset = 0, flowFilter = 0, energyFilter = 0;
};
}  // namespace vantrel::netproto
