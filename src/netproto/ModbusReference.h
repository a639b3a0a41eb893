#pragma once
// The four settings the Modbus readback compares with what the meter's
// network port reports; a setting not given is not compared.
#include <array>
#include <optional>
#include <string_view>

namespace vantrel::netproto {
struct ModbusReference {
    std::optional<double> kFactor, offset, flowFilter, energyFilter;
};

// The settings by the names the command line gives them, in this order.
struct ModbusReferenceField {
    std::string_view name;
    std::optional<double> ModbusReference::*value;
};
inline constexpr std::array<ModbusReferenceField, 4> kModbusReferenceFields{{
    {"KFactor", &ModbusReference::kFactor},
    {"Offset", &ModbusReference::offset},
    {"FlowFilter", &ModbusReference::flowFilter},
    {"EnergyFilter", &ModbusReference::energyFilter},
}};
}  // namespace vantrel::netproto
