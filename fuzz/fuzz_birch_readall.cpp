// The Birch's full read fed an arbitrary reply through the port.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every CR-ended request gets back the fuzzer's input unchanged.
    fuzzrig::ReplyRig rig(Model::Birch, std::string(reinterpret_cast<const char*>(data), size));
    CBirchDevice birch(rig.Context());
    BirchRecord record;
    // The display runs only on a read that returns 0, but the write below runs on any outcome.
    if (birch.ReadAll(record) == 0)
        MakeFlowDisplay(birch.RateUnits(), record.CurrentRate, record.UnitsCode, record.Version);
    birch.WriteParameters(record);
    return 0;
}
