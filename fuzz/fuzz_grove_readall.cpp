// The Grove's full read (both exchanges) fed an arbitrary reply, then what
// the window and the dialog make of the record, and its write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CGroveDevice.h"
#include "fuzz/FuzzReplyRig.h"
#include "models/GroveBindings.h"
#include "rules/GroveSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Grove, std::string(reinterpret_cast<const char*>(data), size));
    CGroveDevice grove(rig.Context());
    GroveRecord record;
    if (grove.ReadAll(record) == 0) ShowGroveRecord(record, grove);
    grove.WriteParameters(record);
    PollGrove(rig.Context(), BindingOf(Model::Grove).variants.front());
    return 0;
}
