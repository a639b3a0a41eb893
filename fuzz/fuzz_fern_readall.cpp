// The Fern's full read fed an arbitrary reply through the port.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CFernDevice.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Fern, std::string(reinterpret_cast<const char*>(data), size));
    CFernDevice fern(rig.Context());
    FernRecord record;
    if (fern.ReadAll(record) == 0) (void)fern.RateUnits().at(fern.RateUnitsIndex(record));
    fern.WriteParameters(record);
    return 0;
}
