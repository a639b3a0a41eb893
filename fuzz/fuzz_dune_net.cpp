// The Dune BN/MB's service-port reads fed an arbitrary reply through the
// port: the full read, the temperature corrections, then what the write,
// the comparison and the unit codes do with whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CDuneDevice.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Dune, std::string(reinterpret_cast<const char*>(data), size));
    CDuneDevice dune(rig.Context());
    DuneRecord record;
    dune.ReadAllNet(record);
    DuneRecord corrections = record;
    dune.ReadTemperatureCorrections(corrections);
    dune.WriteTemperatureCorrections(corrections);
    SetUnitCodesFromFactors(record);
    DuneNetWriteSteps(record);
    SettingsMatch(record, corrections);
    return 0;
}
