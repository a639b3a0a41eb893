#pragma once
namespace vantrel::netproto { struct ModbusReference { double kFactor = 0, offset = 0, flowFilter = 0, energyFilter = 0; }; }
