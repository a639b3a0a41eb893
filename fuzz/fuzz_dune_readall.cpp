// The Dune's service-port reads fed an arbitrary reply through the port:
// the plain and network reads, the diagnostics, then what the poll and the
// write do with whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CDuneDevice.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Dune, std::string(reinterpret_cast<const char*>(data), size));
    CDuneDevice dune(rig.Context());
    DuneRecord record;
    dune.ReadAll(record);
    dune.ReadAllBacnetModbus(record);
    DuneDiagRecord diag;
    dune.ReadDiagnostics(diag);
    dune.RateUnitsIndex(record);
    dune.TotalUnitsIndex(record);
    dune.EnergyRateUnitsIndex(record);
    dune.EnergyTotalUnitsIndex(record);
    DuneSettingCommands(record, true);
    return 0;
}
