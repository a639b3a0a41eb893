// The Alder's full read fed an arbitrary reply through the port.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CAlderDevice.h"
#include "devices/FlowDisplay.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input becomes the fixed reply to every CR-ended request the driver sends.
    fuzzrig::ReplyRig rig(Model::Alder, std::string(reinterpret_cast<const char*>(data), size));
    CAlderDevice alder(rig.Context());
    AlderRecord record;
    // The display is built only after a read that returns 0.
    if (alder.ReadAll(record) == 0)
        MakeFlowDisplay(alder.RateUnits(), record.CurrentRate, record.UnitsCode, record.Version);
    // The write runs even after a failed read, so it also sees a partly filled record.
    alder.WriteParameters(record);
    return 0;
}
